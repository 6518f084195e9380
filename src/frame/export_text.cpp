#include "frame/export_text.h"

#include "os/export_writer.h"
#include "terminal/cp437.h"

namespace frame {

namespace {

constexpr size_t NoteWidth = 79;

// The note with its path: when too long, the start of the path gives way to "...".
std::string Note(std::string_view lead, const std::string& tail) {
  std::string note = std::string(lead) + tail;
  if (note.size() <= NoteWidth) return note;
  size_t keep = NoteWidth - lead.size() - 3;
  return std::string(lead) + "..." + tail.substr(tail.size() - keep);
}

}  // namespace

std::string ExportUtf8(const std::vector<std::string>& lines) {
  size_t count = lines.size();
  while (count > 0 && lines[count - 1].find_first_not_of(' ') == std::string::npos) --count;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    std::string_view line = lines[i];
    size_t end = line.find_last_not_of(' ');
    line = end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
    for (char ch : line) {
      uint8_t byte = static_cast<uint8_t>(ch);
      if (byte >= 0x20 && byte < 0x7F)
        text.push_back(ch);
      else
        terminal::AppendCp437Glyph(text, byte);
    }
    text.push_back('\n');
  }
  return text;
}

std::string ExportLines(std::string_view name, const std::vector<std::string>& lines) {
  os::ExportResult result =
      os::WriteExportFile(os::ExportDirectory(), os::ExportStem(name),
                                os::LocalTimeStamp(), ExportUtf8(lines));
  if (result.Ok) return Note("Written to ", result.Path.string());
  std::string note = "Not written: " + result.Error;
  std::string withPath = note + " (" + result.Path.string() + ")";
  if (!result.Path.empty() && withPath.size() <= NoteWidth) return withPath;
  return note.substr(0, NoteWidth);
}

}  // namespace frame
