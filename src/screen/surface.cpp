#include "screen/surface.h"

#include "screen/text_output.h"

namespace screen {

KitState& Kit() {
  static KitState kit;
  return kit;
}

void ScreenInit(terminal::Console& console) {
  KitState& kit = Kit();
  kit = KitState{};
  kit.Console = &console;
  kit.Video = console.DetectVideo();
  kit.StartupAttr = console.AttributeAtStart() & 0x7F;
  kit.CurrentAttr = kit.StartupAttr;
  for (auto& row : kit.Surface.Cells)
    for (Cell& cell : row) cell = Cell{' ', kit.StartupAttr};
  ForgetTranscript();
}

void ScreenRedetect() {
  KitState& kit = Kit();
  kit.Video = kit.Console->DetectVideo();
  kit.Left = 1;
  kit.Top = 1;
  kit.Right = terminal::ScreenWidth;
  kit.Bottom = terminal::ScreenHeight;
}

bool InTextMode() {
  int mode = Kit().Video.Mode;
  return (mode >= 0 && mode <= 3) || mode == 7;
}

int ScreenColumns() { return Kit().Video.Columns; }

static bool OnScreen(int column, int row) {
  return column >= 1 && column <= terminal::ScreenWidth && row >= 1 &&
         row <= terminal::ScreenHeight;
}

Cell GetCell(int column, int row) {
  if (!OnScreen(column, row)) return Cell{};
  return Kit().Surface.Cells[row - 1][column - 1];
}

void PutCell(int column, int row, uint8_t ch, uint8_t attr) {
  if (!OnScreen(column, row)) return;
  Kit().Surface.Cells[row - 1][column - 1] = Cell{ch, attr};
}

const terminal::Frame& Surface() { return Kit().Surface; }

void Present() {
  KitState& kit = Kit();
  if (kit.Console) kit.Console->Present(kit.Surface);
}

}  // namespace screen
