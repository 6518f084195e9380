#include "screen/window.h"

#include "screen/surface.h"
#include "screen/text_output.h"

namespace screen {

using terminal::ScreenHeight;
using terminal::ScreenWidth;

void SetWindow(int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return;
  if (left < 1 || top < 1 || right > ScreenWidth || bottom > ScreenHeight) return;
  KitState& kit = Kit();
  kit.Left = left;
  kit.Top = top;
  kit.Right = right;
  kit.Bottom = bottom;
  kit.Surface.CursorColumn = left;
  kit.Surface.CursorRow = top;
}

void ClearWindow() {
  KitState& kit = Kit();
  for (int row = kit.Top; row <= kit.Bottom; ++row)
    for (int column = kit.Left; column <= kit.Right; ++column)
      PutCell(column, row, ' ', kit.CurrentAttr);
  kit.Surface.CursorColumn = kit.Left;
  kit.Surface.CursorRow = kit.Top;
  ForgetTranscript();
}

void MoveCursor(int column, int row) {
  KitState& kit = Kit();
  int absColumn = kit.Left + column - 1;
  int absRow = kit.Top + row - 1;
  if (column < 1 || row < 1 || absColumn > kit.Right || absRow > kit.Bottom) return;
  kit.Surface.CursorColumn = absColumn;
  kit.Surface.CursorRow = absRow;
}

int CursorColumn() { return Kit().Surface.CursorColumn - Kit().Left + 1; }
int CursorRow() { return Kit().Surface.CursorRow - Kit().Top + 1; }

WindowRect CurrentWindow() {
  const KitState& kit = Kit();
  return {kit.Left, kit.Top, kit.Right, kit.Bottom};
}

void SetForeground(int colour) {
  uint8_t& attr = Kit().CurrentAttr;
  int blink = (colour & 0x10) ? 0x80 : 0x00;
  attr = static_cast<uint8_t>((attr & 0x70) | (colour & 0x0F) | blink);
}

void SetBackground(int colour) {
  uint8_t& attr = Kit().CurrentAttr;
  attr = static_cast<uint8_t>((attr & 0x8F) | ((colour & 0x07) << 4));
}

void DimText() { Kit().CurrentAttr &= 0x77; }
void BrightText() { Kit().CurrentAttr |= 0x08; }
void NormalText() { Kit().CurrentAttr = Kit().StartupAttr; }
uint8_t CurrentAttr() { return Kit().CurrentAttr; }
void SetAttr(uint8_t attr) { Kit().CurrentAttr = attr; }
uint8_t StartupAttr() { return Kit().StartupAttr; }

}  // namespace screen
