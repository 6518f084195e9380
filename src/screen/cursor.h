// The hardware cursor: its position and its shape (scan lines; hidden is start line 20h).
#pragma once

#include "terminal/console.h"

namespace screen {

struct SavedCursor {
  int Column = 1;  // absolute
  int Row = 1;
  terminal::CursorShape Shape;
};

void ShowCursor();
void HideCursor();
SavedCursor SaveCursor();
void RestoreCursor(const SavedCursor& saved);

}  // namespace screen
