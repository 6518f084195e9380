#include "screen/cursor.h"

#include "screen/surface.h"

namespace screen {

void ShowCursor() {
  KitState& kit = Kit();
  kit.Surface.Cursor = kit.Video.Mode == 7 ? platform::CursorShape{11, 12}
                                           : platform::CursorShape{6, 7};
}

void HideCursor() { Kit().Surface.Cursor = platform::CursorShape{0x20, 0}; }

SavedCursor SaveCursor() {
  const platform::Frame& s = Kit().Surface;
  return {s.CursorColumn, s.CursorRow, s.Cursor};
}

void RestoreCursor(const SavedCursor& saved) {
  platform::Frame& s = Kit().Surface;
  s.CursorColumn = saved.Column;
  s.CursorRow = saved.Row;
  s.Cursor = saved.Shape;
}

}  // namespace screen
