// The install messages as bytes for the normal screen.
#include "pty/pty_host.h"
#include "terminal/cp437.h"

namespace pty {

std::string MessageBytes(const terminal::Frame& frame) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int lastRow = frame.CursorRow - (frame.CursorColumn <= 1 ? 1 : 0);
  if (lastRow > terminal::ScreenHeight) lastRow = terminal::ScreenHeight;
  for (int row = 0; row < lastRow; ++row) {
    int length = terminal::ScreenWidth;
    while (length > 0 && frame.Cells[row][length - 1].Char == ' ') --length;
    bool bold = false;
    for (int column = 0; column < length; ++column) {
      const terminal::Cell& cell = frame.Cells[row][column];
      bool bright = (cell.Attr & 0x08) != 0;
      if (bright != bold) {
        out += bright ? "\x1b[1m" : "\x1b[0m";
        bold = bright;
      }
      terminal::AppendCp437Glyph(out, cell.Char);
    }
    if (bold) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

}  // namespace pty
