#include "tools/investment_export.h"

#include <string>
#include <vector>

#include "frame/export_text.h"

namespace tools {

namespace {

constexpr int NoteRow = terminal::ScreenHeight;
constexpr uint8_t NoteAttr = 0x1F;  // white on blue, the report's own colours

}  // namespace

void ExportReport(ReportNote& note) {
  std::vector<std::string> lines;
  for (int row = 1; row < NoteRow; ++row) {
    std::string line;
    for (int column = 1; column <= terminal::ScreenWidth; ++column)
      line.push_back(static_cast<char>(screen::GetCell(column, row).Char));
    lines.push_back(line);
  }
  std::string text = frame::ExportLines("investment report", lines);
  if (!note.Shown)
    for (int column = 1; column <= terminal::ScreenWidth; ++column)
      note.Row[column - 1] = screen::GetCell(column, NoteRow);
  note.Shown = true;
  text = " " + text;
  text.resize(terminal::ScreenWidth, ' ');
  for (int column = 1; column <= terminal::ScreenWidth; ++column)
    screen::PutCell(column, NoteRow, static_cast<uint8_t>(text[static_cast<size_t>(column - 1)]),
                    NoteAttr);
}

void ClearReportNote(ReportNote& note) {
  if (!note.Shown) return;
  for (int column = 1; column <= terminal::ScreenWidth; ++column)
    screen::PutCell(column, NoteRow, note.Row[column - 1].Char, note.Row[column - 1].Attr);
  note.Shown = false;
}

}  // namespace tools
