// Drawing helpers of the shell's screens: text at a window position and single-line boxes.
#pragma once

#include <string_view>

namespace shell {

// Writes text at the window-relative position, without a line end.
void WriteAt(int column, int row, std::string_view text);
// A single-line box at the window-relative position; its rows are written without line ends, so
// a box on the window's bottom row does not scroll it.
void DrawSingleBox(int column, int row, int width, int height);
// The text centred in width columns (the odd blank goes to the right).
std::string_view::size_type CentreOffset(std::string_view text, int width);

}  // namespace shell
