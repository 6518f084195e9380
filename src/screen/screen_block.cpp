#include "screen/screen_block.h"

#include <cstddef>
#include <new>

#include "screen/surface.h"

namespace screen {

int ScreenBlockBytes(int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return 0;
  return 2 * (right - left + 1) * (bottom - top + 1);
}

bool SaveScreenBlock(int left, int top, int right, int bottom, bool allocate, uint8_t*& buffer) {
  int bytes = ScreenBlockBytes(left, top, right, bottom);
  if (allocate) {
    buffer = new (std::nothrow) uint8_t[static_cast<size_t>(bytes > 0 ? bytes : 1)];
    if (!buffer) return false;
  }
  if (!buffer) return false;
  uint8_t* out = buffer;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      Cell cell = GetCell(column, row);
      *out++ = cell.Char;
      *out++ = cell.Attr;
    }
  return true;
}

void RestoreScreenBlock(int left, int top, int right, int bottom, bool release,
                        uint8_t*& buffer) {
  if (!buffer) return;
  const uint8_t* in = buffer;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column, in += 2) PutCell(column, row, in[0], in[1]);
  if (release) {
    delete[] buffer;
    buffer = nullptr;
  }
}

}  // namespace screen
