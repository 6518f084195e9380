#include "screen/text_output.h"

#include "screen/keyboard.h"
#include "screen/sound.h"
#include "screen/surface.h"

namespace screen {

namespace {

constexpr size_t TranscriptLimit = 16384;

std::string& TranscriptText() {
  static std::string text;
  return text;
}

void Record(uint8_t ch) {
  if (ch == '\r' || ch == '\a' || ch == '\b') return;
  std::string& text = TranscriptText();
  if (text.size() >= TranscriptLimit) text.erase(0, TranscriptLimit / 2);
  text.push_back(static_cast<char>(ch));
}

// Scrolls the window up one row and blanks the new bottom row.
void ScrollWindowUp() {
  KitState& kit = Kit();
  for (int row = kit.Top; row < kit.Bottom; ++row)
    for (int column = kit.Left; column <= kit.Right; ++column)
      kit.Surface.Cells[row - 1][column - 1] = kit.Surface.Cells[row][column - 1];
  for (int column = kit.Left; column <= kit.Right; ++column)
    PutCell(column, kit.Bottom, ' ', kit.CurrentAttr);
}

void LineFeed() {
  KitState& kit = Kit();
  if (kit.Surface.CursorRow >= kit.Bottom)
    ScrollWindowUp();
  else
    ++kit.Surface.CursorRow;
}

void PutRaw(uint8_t ch) {
  Record(ch);
  KitState& kit = Kit();
  terminal::Frame& s = kit.Surface;
  switch (ch) {
    case '\r':
      s.CursorColumn = kit.Left;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (s.CursorColumn > kit.Left) --s.CursorColumn;
      return;
    case '\a':
      Beep();
      return;
    default:
      break;
  }
  PutCell(s.CursorColumn, s.CursorRow, ch, kit.CurrentAttr);
  if (s.CursorColumn < kit.Right) {
    ++s.CursorColumn;
  } else {
    s.CursorColumn = kit.Left;
    LineFeed();
  }
}

}  // namespace

void WriteChar(char ch) {
  CheckBreak();
  PutRaw(static_cast<uint8_t>(ch));
}

void WriteText(std::string_view text) {
  CheckBreak();
  for (char ch : text) PutRaw(static_cast<uint8_t>(ch));
}

void WriteLine(std::string_view text) {
  WriteText(text);
  PutRaw('\r');
  PutRaw('\n');
}

const std::string& Transcript() { return TranscriptText(); }
void ForgetTranscript() { TranscriptText().clear(); }

void SignalBreak() { Kit().BreakPending = true; }

void CheckBreak() {
  KitState& kit = Kit();
  if (!kit.BreakPending) return;
  kit.BreakPending = false;
  FlushKeys();
  for (char ch : std::string_view("^C\r\n")) PutRaw(static_cast<uint8_t>(ch));
}

}  // namespace screen
