// Boxes on the surface: saving and restoring their cells, frames, titles and the explosion.
#include "screen/box_draw.h"

#include <algorithm>
#include <new>
#include <string>

#include "screen/screen_block.h"
#include "screen/sound.h"
#include "screen/surface.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "terminal/console.h"

namespace screen {

BoxRect ClipToScreen(BoxRect box) {
  return {std::max(box.Left, 1), std::max(box.Top, 1),
          std::min(box.Right, terminal::ScreenWidth), std::min(box.Bottom, terminal::ScreenHeight)};
}

bool SaveCells(BoxRect area, CellBlock& block) {
  block.Area = ClipToScreen(area);
  block.Bytes.reset();
  if (block.Area.Right < block.Area.Left || block.Area.Bottom < block.Area.Top) {
    // Nothing of it is on the screen: an empty save restores nothing.
    block.Bytes.reset(new (std::nothrow) uint8_t[1]);
    return block.Saved();
  }
  const BoxRect& a = block.Area;
  // The area is not empty (checked above), so its size is positive.
  auto bytes = static_cast<size_t>(ScreenBlockBytes(a.Left, a.Top, a.Right, a.Bottom));
  block.Bytes.reset(new (std::nothrow) uint8_t[bytes]);
  if (!block.Saved()) return false;
  uint8_t* buffer = block.Bytes.get();
  return SaveScreenBlock(a.Left, a.Top, a.Right, a.Bottom, false, buffer);
}

void RestoreCells(const CellBlock& block) {
  if (!block.Saved()) return;
  const BoxRect& a = block.Area;
  if (a.Right < a.Left || a.Bottom < a.Top) return;
  uint8_t* buffer = block.Bytes.get();
  RestoreScreenBlock(a.Left, a.Top, a.Right, a.Bottom, false, buffer);
}

void PutText(int column, int row, std::string_view text, uint8_t attr, int lastColumn) {
  for (char ch : text) {
    if (column > lastColumn) return;
    PutCell(column++, row, static_cast<uint8_t>(ch), attr);
  }
}

void FillBox(BoxRect box, uint8_t attr) {
  for (int row = box.Top; row <= box.Bottom; ++row)
    for (int column = box.Left; column <= box.Right; ++column) PutCell(column, row, ' ', attr);
}

void DrawBox(BoxRect box, const FrameChars& frame, uint8_t attr, uint8_t insideAttr) {
  if (box.Width() < 2 || box.Height() < 2) {
    FillBox(box, insideAttr);
    return;
  }
  FrameChars f = IsNoFrame(frame) ? FrameChars{' ', ' ', ' ', ' ', ' ', ' '} : frame;
  for (int column = box.Left + 1; column < box.Right; ++column) {
    PutCell(column, box.Top, f.Horizontal, attr);
    PutCell(column, box.Bottom, f.Horizontal, attr);
  }
  for (int row = box.Top + 1; row < box.Bottom; ++row) {
    PutCell(box.Left, row, f.Vertical, attr);
    PutCell(box.Right, row, f.Vertical, attr);
  }
  PutCell(box.Left, box.Top, f.UpperLeft, attr);
  PutCell(box.Left, box.Bottom, f.LowerLeft, attr);
  PutCell(box.Right, box.Top, f.UpperRight, attr);
  PutCell(box.Right, box.Bottom, f.LowerRight, attr);
  FillBox({box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1}, insideAttr);
}

void DrawBoxTitle(BoxRect box, std::string_view title, uint8_t attr) {
  int inside = box.Width() - 2;
  if (title.empty() || inside <= 0) return;
  if (static_cast<int>(title.size()) > inside) title = title.substr(0, static_cast<size_t>(inside));
  int column = box.Left + 1 + (inside - static_cast<int>(title.size())) / 2;
  PutText(column, box.Top, title, attr, box.Right - 1);
}

namespace {

// Half the extent around the centre cell (or the two centre cells of an even size).
int HalfWidth(BoxRect b) { return (b.Width() - 1) / 2; }
int HalfHeight(BoxRect b) { return (b.Height() - 1) / 2; }

// Each step widens by up to two columns and heightens by up to one row on each side.
int FullStep(BoxRect full) {
  return std::max({(HalfWidth(full) + 1) / 2, HalfHeight(full), 1});
}

int CeilShare(int extent, int step, int steps) { return (extent * step + steps - 1) / steps; }

void Sound(const BoxLook& look, int step) {
  if (look.Noise) ToneOn(400 + 60 * step);
}

}  // namespace

int ExplodeStepCount(BoxRect full) {
  if (full.Width() < 1 || full.Height() < 1) return 0;
  return FullStep(full) - 1;
}

BoxRect ExplodeStep(BoxRect full, int step) {
  int steps = FullStep(full);
  step = std::clamp(step, 1, steps);
  int hw = HalfWidth(full), hh = HalfHeight(full);
  int dx = hw - CeilShare(hw, step, steps), dy = hh - CeilShare(hh, step, steps);
  return {full.Left + dx, full.Top + dy, full.Right - dx, full.Bottom - dy};
}

void ExplodeBox(BoxRect full, const BoxLook& look, int delay) {
  if (delay <= 0) return;
  int count = ExplodeStepCount(full);
  for (int step = 1; step <= count; ++step) {
    DrawBox(ExplodeStep(full, step), *look.Frame, look.FrameAttr, look.InsideAttr);
    Sound(look, step);
    Pause(delay);
  }
  if (look.Noise && count > 0) ToneOff();
}

void ImplodeBox(BoxRect full, const BoxLook& look, int delay, const CellBlock& under) {
  int count = delay > 0 ? ExplodeStepCount(full) : 0;
  for (int step = count; step >= 1; --step) {
    RestoreCells(under);
    DrawBox(ExplodeStep(full, step), *look.Frame, look.FrameAttr, look.InsideAttr);
    Sound(look, step);
    Pause(delay);
  }
  if (look.Noise && count > 0) ToneOff();
  RestoreCells(under);
}

namespace {
constexpr char SingleTopLeft = '\xDA', SingleTopRight = '\xBF', SingleBottomLeft = '\xC0',
               SingleBottomRight = '\xD9', SingleHorizontal = '\xC4', SingleVertical = '\xB3';
}  // namespace

void WriteAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  WriteText(text);
}

void DrawSingleBox(int column, int row, int width, int height) {
  if (width < 2 || height < 2) return;  // no room for the corners
  std::string inner(static_cast<size_t>(width - 2), SingleHorizontal);
  WriteAt(column, row, SingleTopLeft + inner + SingleTopRight);
  for (int r = 1; r < height - 1; ++r) {
    WriteAt(column, row + r, std::string(1, SingleVertical));
    WriteAt(column + width - 1, row + r, std::string(1, SingleVertical));
  }
  WriteAt(column, row + height - 1, SingleBottomLeft + inner + SingleBottomRight);
}

std::string_view::size_type CentreOffset(std::string_view text, int width) {
  if (width <= 0 || text.size() >= static_cast<size_t>(width)) return 0;
  return (static_cast<size_t>(width) - text.size()) / 2;
}

}  // namespace screen
