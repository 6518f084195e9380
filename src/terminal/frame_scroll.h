// Scrolling in the renderer: whether the next frame is the shown one with a block of rows moved
// up or down (a viewer's page by a line or a page, a pick list's items), so that the terminal can
// move them itself: lines deleted where rows leave the block and inserted where new ones come in.
// The rows scrolled in are then written whole, since what a terminal fills them with differs; the
// renderer takes the scroll only where it costs less.
#pragma once

#include <string>

#include "terminal/console.h"

namespace terminal {

struct FrameScroll {
  int Top = 0, Bottom = 0;  // the region's rows, 0-based, inclusive
  int Count = 0;            // rows moved
  bool Up = true;           // the rows move up (the text goes on downwards)
};

// The scroll that moves the most rows of `shown` to where `next` has them; false when fewer than
// two changed rows would move. Rows are compared over the columns where the frames differ.
bool FindFrameScroll(const Frame& shown, const Frame& next, FrameScroll& scroll);
// The frame the terminal shows after the scroll; fresh[] marks the rows scrolled in.
Frame ScrolledFrame(const Frame& shown, const FrameScroll& scroll, bool (&fresh)[ScreenHeight]);
// The bytes that scroll the terminal; they leave its cursor at the start of the first row
// scrolled in (FirstScrolledRow) and its pen as it was.
std::string ScrollBytes(const FrameScroll& scroll);
int FirstScrolledRow(const FrameScroll& scroll);

}  // namespace terminal
