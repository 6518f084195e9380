#include "shell/boxes.h"

#include <string>

#include "screen/text_output.h"
#include "screen/window.h"

namespace shell {

namespace {
constexpr char TopLeft = '\xDA', TopRight = '\xBF', BottomLeft = '\xC0', BottomRight = '\xD9',
               Horizontal = '\xC4', Vertical = '\xB3';
}

void WriteAt(int column, int row, std::string_view text) {
  screen::MoveCursor(column, row);
  screen::WriteText(text);
}

void DrawSingleBox(int column, int row, int width, int height) {
  std::string inner(width - 2, Horizontal);
  WriteAt(column, row, TopLeft + inner + TopRight);
  for (int r = 1; r < height - 1; ++r) {
    WriteAt(column, row + r, std::string(1, Vertical));
    WriteAt(column + width - 1, row + r, std::string(1, Vertical));
  }
  WriteAt(column, row + height - 1, BottomLeft + inner + BottomRight);
}

std::string_view::size_type CentreOffset(std::string_view text, int width) {
  return text.size() >= static_cast<size_t>(width) ? 0 : (width - text.size()) / 2;
}

}  // namespace shell
