// Row 25 borrowed for a moment: a one-line prompt of its own (Enter takes the text, Esc leaves
// the prompt) and a note that stays until the row is given back. The row, the window, the
// colours and the cursor are kept and put back as they were.
#pragma once

#include <string>
#include <string_view>

#include "screen/cursor.h"
#include "screen/surface.h"
#include "screen/window.h"

namespace topics {

constexpr int MaxPromptText = 60;

// What row 25 held and where the kit stood before the row was borrowed.
struct BorrowedBar {
  bool Held = false;
  terminal::Cell Cells[terminal::ScreenWidth];
  screen::WindowRect Window;
  uint8_t Attr;
  screen::SavedCursor Cursor;
};

// Shows the label and the text typed after it on row 25 (grey, black text) with the cursor at
// its end. Printable characters are added (up to MaxPromptText), Backspace takes the last one
// back, extended keys do nothing. Enter gives true with the text, Esc false. Row 25 is given back
// before it returns.
bool PromptOnBar(std::string_view label, std::string& text);

// Writes the note on row 25 (grey, black text), keeping what the row held in bar unless it holds
// it already.
void NoteOnBar(BorrowedBar& bar, std::string_view note);
// Puts back what the row held; nothing when it holds nothing.
void GiveBackBar(BorrowedBar& bar);

}  // namespace topics
