// The shell's output into the screen mirror, on any bytes, in pieces, with a resize between
// them: the mirror never crashes, and what it gives back to repaint the terminal (all of it, or
// the cells around a pop-up's corner) is readable by a second mirror.
#include <cstdint>
#include <string>
#include <string_view>

#include "pty/screen_mirror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int rows = 1 + data[0] % 60, columns = 1 + data[1] % 200;
  size_t cut = data[2] % (size - 2);
  std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  pty::ScreenMirror mirror(rows, columns);
  mirror.Feed(bytes.substr(0, cut));
  (void)mirror.RepaintBytes();
  mirror.Resize(1 + data[1] % 60, 1 + data[0] % 200);
  mirror.Feed(bytes.substr(cut < bytes.size() ? cut : bytes.size()));
  std::string repaint = mirror.RepaintBytes();
  int row = 0, column = 0;
  bool visible = false;
  mirror.Cursor(row, column, visible);
  for (int r = 0; r < 1 + data[1] % 60; ++r) (void)mirror.RowText(r);
  pty::ScreenMirror copy(1 + data[1] % 60, 1 + data[0] % 200);
  copy.Feed(repaint);
  // The cells around a pop-up's corner of any size, drawn over the copy.
  copy.Feed(mirror.CellBytesAround(data[2] % 64, data[0] % 210));
  return 0;
}
