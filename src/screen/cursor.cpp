#include "screen/cursor.h"

#include "screen/surface.h"

namespace screen {

void ShowCursor() {
  KitState& kit = Kit();
  kit.Surface.Cursor = kit.Video.Mode == 7 ? terminal::CursorShape{11, 12}
                                           : terminal::CursorShape{6, 7};
}

void HideCursor() { Kit().Surface.Cursor = terminal::CursorShape{0x20, 0}; }

SavedCursor SaveCursor() {
  const terminal::Frame& s = Kit().Surface;
  return {s.CursorColumn, s.CursorRow, s.Cursor};
}

void RestoreCursor(const SavedCursor& saved) {
  terminal::Frame& s = Kit().Surface;
  s.CursorColumn = saved.Column;
  s.CursorRow = saved.Row;
  s.Cursor = saved.Shape;
}

}  // namespace screen
