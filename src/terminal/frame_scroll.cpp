#include "terminal/frame_scroll.h"

#include <cstring>

namespace terminal {

namespace {

// The columns where the frames differ, over all rows; false when they are the same.
bool ChangedColumns(const Frame& shown, const Frame& next, int& first, int& last) {
  first = ScreenWidth;
  last = -1;
  for (int row = 0; row < ScreenHeight; ++row)
    for (int column = 0; column < ScreenWidth; ++column)
      if (!(shown.Cells[row][column] == next.Cells[row][column])) {
        if (column < first) first = column;
        if (column > last) last = column;
      }
  return last >= 0;
}

bool SameSpan(const Cell* a, const Cell* b, int first, int last) {
  return std::memcmp(a + first, b + first, sizeof(Cell) * static_cast<size_t>(last - first + 1)) == 0;
}

bool SameRow(const Frame& a, int rowA, const Frame& b, int rowB) {
  return std::memcmp(a.Cells[rowA], b.Cells[rowB], sizeof a.Cells[rowA]) == 0;
}

}  // namespace

bool FindFrameScroll(const Frame& shown, const Frame& next, FrameScroll& scroll) {
  int first = 0, last = 0;
  if (!ChangedColumns(shown, next, first, last)) return false;
  int best = 1;
  for (int count = 1; count < ScreenHeight; ++count) {
    for (bool up : {true, false}) {
      // Runs of rows of next that are rows of shown moved by count, and changed by the move.
      int run = 0;
      for (int row = 0; row <= ScreenHeight; ++row) {
        int from = up ? row + count : row - count;
        bool moved = row < ScreenHeight && from >= 0 && from < ScreenHeight &&
                     !SameRow(shown, row, next, row) &&
                     SameSpan(next.Cells[row], shown.Cells[from], first, last);
        if (moved) {
          ++run;
          continue;
        }
        if (run > best) {
          best = run;
          int start = row - run, end = row - 1;  // the moved rows, where next has them
          scroll.Up = up;
          scroll.Count = count;
          scroll.Top = up ? start : start - count;
          scroll.Bottom = up ? end + count : end;
        }
        run = 0;
      }
    }
  }
  return best >= 2;
}

Frame ScrolledFrame(const Frame& shown, const FrameScroll& scroll, bool (&fresh)[ScreenHeight]) {
  Frame moved = shown;
  for (bool& row : fresh) row = false;
  for (int row = scroll.Top; row <= scroll.Bottom; ++row) {
    int from = scroll.Up ? row + scroll.Count : row - scroll.Count;
    if (from >= scroll.Top && from <= scroll.Bottom)
      std::memcpy(moved.Cells[row], shown.Cells[from], sizeof moved.Cells[row]);
    else
      fresh[row] = true;
  }
  return moved;
}

std::string ScrollBytes(const FrameScroll& scroll) {
  // Delete lines where rows leave and insert lines where they come in: the rows outside the
  // region, the terminal's own below the frame included, go back where they were. The insert
  // comes last, leaving the cursor at the first row scrolled in.
  auto at = [](int row) { return "\x1b[" + std::to_string(row + 1) + "H"; };
  std::string count = scroll.Count > 1 ? std::to_string(scroll.Count) : "";
  int leave = scroll.Up ? scroll.Top : scroll.Bottom - scroll.Count + 1;
  int enter = scroll.Up ? scroll.Bottom - scroll.Count + 1 : scroll.Top;
  return at(leave) + "\x1b[" + count + "M" + at(enter) + "\x1b[" + count + "L";
}

int FirstScrolledRow(const FrameScroll& scroll) {
  return scroll.Up ? scroll.Bottom - scroll.Count + 1 : scroll.Top;
}

}  // namespace terminal
