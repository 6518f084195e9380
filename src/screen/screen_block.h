// Saving and restoring a rectangle of cells (character and attribute, row by row).
#pragma once

#include <cstdint>

namespace screen {

// Bytes a block of the given size takes: 2 x width x height.
int ScreenBlockBytes(int left, int top, int right, int bottom);

// Copies the cells into buffer. With allocate the buffer is first taken from the heap; when
// memory is short nothing is copied and the result is false.
bool SaveScreenBlock(int left, int top, int right, int bottom, bool allocate, uint8_t*& buffer);
// Writes the cells back; release frees a buffer that SaveScreenBlock allocated.
void RestoreScreenBlock(int left, int top, int right, int bottom, bool release,
                        uint8_t*& buffer);

}  // namespace screen
