#include "topics/bar_prompt.h"

#include "screen/keyboard.h"
#include "screen/text_output.h"

namespace topics {

namespace {

constexpr int BarRow = terminal::ScreenHeight;
constexpr int BarBackground = 7, BarText = 0;

void Borrow(BorrowedBar& bar) {
  if (bar.Held) return;
  for (int column = 1; column <= terminal::ScreenWidth; ++column)
    bar.Cells[column - 1] = screen::GetCell(column, BarRow);
  bar.Window = screen::CurrentWindow();
  bar.Attr = screen::CurrentAttr();
  bar.Cursor = screen::SaveCursor();
  bar.Held = true;
}

// Clears the row in the bar's colours and writes the text from column 1, cut to the row.
void WriteBar(std::string_view text) {
  screen::SetWindow(1, BarRow, terminal::ScreenWidth, BarRow);
  screen::SetBackground(BarBackground);
  screen::SetForeground(BarText);
  screen::ClearWindow();
  screen::WriteText(text.substr(0, terminal::ScreenWidth - 1));
}

}  // namespace

void NoteOnBar(BorrowedBar& bar, std::string_view note) {
  Borrow(bar);
  WriteBar(note);
  screen::HideCursor();
}

void GiveBackBar(BorrowedBar& bar) {
  if (!bar.Held) return;
  for (int column = 1; column <= terminal::ScreenWidth; ++column) {
    const terminal::Cell& cell = bar.Cells[column - 1];
    screen::PutCell(column, BarRow, cell.Char, cell.Attr);
  }
  screen::SetWindow(bar.Window.Left, bar.Window.Top, bar.Window.Right, bar.Window.Bottom);
  screen::SetAttr(bar.Attr);
  screen::RestoreCursor(bar.Cursor);
  bar.Held = false;
}

bool PromptOnBar(std::string_view label, std::string& text) {
  BorrowedBar bar;
  Borrow(bar);
  text.clear();
  bool taken = false;
  for (;;) {
    WriteBar(std::string(label) + text);
    screen::ShowCursor();
    uint8_t ch = screen::ReadKeyChar();
    if (ch == 0) {
      screen::ReadKeyChar();  // an extended key does nothing here
    } else if (ch == screen::KeyEsc) {
      break;
    } else if (ch == screen::KeyEnter) {
      taken = true;
      break;
    } else if (ch == screen::KeyBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (ch >= ' ' && ch != 0x7F && static_cast<int>(text.size()) < MaxPromptText) {
      text.push_back(static_cast<char>(ch));
    }
  }
  GiveBackBar(bar);
  return taken;
}

}  // namespace topics
