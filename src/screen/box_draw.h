// Boxes on the surface for the menu and pick-list kits: the rectangle, the cells saved from under
// it, its frame and title, and the explosion that grows a box from its centre and shrinks it back;
// and the single-line boxes the program's own screens draw in a window.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "screen/box_style.h"

namespace screen {

// Absolute screen rectangle, 1-based, edges included.
struct BoxRect {
  int Left = 1, Top = 1, Right = 1, Bottom = 1;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
  bool operator==(const BoxRect&) const = default;
};

// The part of a rectangle on the 80 x 25 screen (Right < Left when none is).
BoxRect ClipToScreen(BoxRect box);

// The cells under a rectangle, saved so that they can be put back exactly.
struct CellBlock {
  BoxRect Area;
  std::unique_ptr<uint8_t[]> Bytes;
  bool Saved() const { return Bytes != nullptr; }
};

// Copies the cells of the rectangle's part on the screen; false when memory is short.
bool SaveCells(BoxRect area, CellBlock& block);
// Writes saved cells back (nothing when none were saved).
void RestoreCells(const CellBlock& block);

// Writes text from (column, row) in attr, never past lastColumn.
void PutText(int column, int row, std::string_view text, uint8_t attr, int lastColumn);
// Fills the rectangle with blanks in attr.
void FillBox(BoxRect box, uint8_t attr);
// Draws the frame lines of the box (blanks in attr for no frame) and blanks its inside in
// insideAttr.
void DrawBox(BoxRect box, const FrameChars& frame, uint8_t attr, uint8_t insideAttr);
// A non-empty title centred in the top frame line, cut to the inside width.
void DrawBoxTitle(BoxRect box, std::string_view title, uint8_t attr);

// The explosion: the box is drawn at steps 1 .. count-1 growing from its centre, then in full;
// each step takes as many rows and columns as its share of the way. Steps of a box too small to
// grow: none.
int ExplodeStepCount(BoxRect full);
BoxRect ExplodeStep(BoxRect full, int step);

struct BoxLook {
  const FrameChars* Frame;
  uint8_t FrameAttr;
  uint8_t InsideAttr;
  bool Noise;  // a rising tone while the box grows or shrinks
};

// Grows the box from its centre, pausing delay milliseconds after each step; the caller then
// draws the full box. Nothing with a delay of 0 or less.
void ExplodeBox(BoxRect full, const BoxLook& look, int delay);
// Shrinks the box back to its centre over the cells saved from under it, pausing after each
// step, and ends with those cells restored.
void ImplodeBox(BoxRect full, const BoxLook& look, int delay, const CellBlock& under);

// Boxes in the current window, through the kit's text output (window-relative, 1-based).
// Writes text at the position, without a line end.
void WriteAt(int column, int row, std::string_view text);
// A single-line box; its rows are written without line ends, so a box on the window's bottom
// row does not scroll it. Nothing is drawn below 2 x 2.
void DrawSingleBox(int column, int row, int width, int height);
// The text centred in width columns (the odd blank goes to the right).
std::string_view::size_type CentreOffset(std::string_view text, int width);

}  // namespace screen
