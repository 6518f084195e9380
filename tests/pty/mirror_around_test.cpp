// The shell's cells around a pop-up's 80 x 25 corner, drawn from the mirror onto a terminal that
// shows anything there: right of the corner and below it the terminal shows the shell's screen
// again, cell for cell and pen for pen, and a wide character the corner's last column cuts in
// two leaves a blank in its pen, not half of itself.
#include <gtest/gtest.h>

#include <string>

#include "pty/screen_mirror.h"

namespace {

using pty::ScreenMirror;

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Shell text in every region of a screen of the given size: inside the corner, right of it,
// below it and in the far corner, in several pens; wide characters (U+4E2D) across column 80
// and beside it.
std::string ShellScreen(int rows, int columns) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    out += At(row, 1) + "\x1b[3" + std::to_string(row % 8) + "mrow " + std::to_string(row);
    if (columns > 80) out += At(row, 70) + "\x1b[1;44mthe middle of row " + std::to_string(row);
    out += "\x1b[0m";
  }
  if (columns > 81) {
    out += At(3, 80) + "\x1b[0;7;35m\xe4\xb8\xad\x1b[0m after";  // columns 80-81
    out += At(4, 78) + "\x1b[32m\xe4\xb8\xad\x1b[0m";            // columns 78-79: inside
    out += At(5, 81) + "\x1b[33m\xe4\xb8\xad\x1b[0m";            // columns 81-82: outside
  }
  if (rows > 25) out += At(rows, columns - 9) + "\x1b[4mfar corner";
  return out;
}

// What the pop-up writes in its corner once the cells around it are drawn.
std::string PopupCorner() {
  std::string out = "\x1b[0;37;44m";
  for (int row = 1; row <= 25; ++row) out += At(row, 1) + std::string(80, 'P');
  return out + "\x1b[0m";
}

struct Size {
  int Rows, Columns;
};

class CellsAround : public testing::TestWithParam<Size> {};

TEST_P(CellsAround, ATerminalShowingAnythingShowsTheShellAroundThePopup) {
  const Size size = GetParam();
  std::string screen = ShellScreen(size.Rows, size.Columns);
  ScreenMirror shell(size.Rows, size.Columns);
  shell.Feed(screen);

  // The terminal after a resize or the notice: other text everywhere, a wide character among it.
  ScreenMirror terminal(size.Rows, size.Columns);
  std::string junk = "\x1b[45;33m";
  for (int row = 1; row <= size.Rows; ++row) junk += At(row, 1) + std::string(size.Columns, 'x');
  junk += At(3, 82) + "\xe4\xb8\xad";
  terminal.Feed(junk + "\x1b[0m");
  terminal.Feed(shell.CellBytesAround(25, 80) + PopupCorner());

  // The same as the shell's screen with the pop-up written over it, the half of the wide
  // character cut at column 80 a blank in its pen.
  ScreenMirror expected(size.Rows, size.Columns);
  expected.Feed(screen);
  if (size.Columns > 81) expected.Feed(At(3, 81) + "\x1b[0;7;35m \x1b[0m");
  expected.Feed(PopupCorner());

  for (int row = 0; row < size.Rows; ++row)
    EXPECT_EQ(terminal.RowText(row), expected.RowText(row)) << "row " << row + 1;
  // The pens too: the repaint of each names every cell's pen.
  EXPECT_EQ(terminal.RepaintCellBytes(), expected.RepaintCellBytes());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellsAround,
                         testing::Values(Size{40, 120}, Size{25, 100}, Size{30, 80}, Size{26, 82}),
                         [](const testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.Columns) + "x" +
                                  std::to_string(info.param.Rows);
                         });

TEST(CellsAround, NothingLiesAroundTheCornerOfAScreenOfItsSize) {
  ScreenMirror shell(25, 80);
  shell.Feed(ShellScreen(25, 80));
  EXPECT_EQ(shell.CellBytesAround(25, 80), "");
}

}  // namespace
