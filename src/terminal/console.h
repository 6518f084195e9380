// The console: what the text screen kit needs of the display, the keyboard, the clock and the
// speaker. The terminal console shows the kit's surface on the real terminal; the scripted console
// of the tests plays keys from a script on a virtual clock.
#pragma once

#include <cstdint>

#include "os/clock.h"

namespace terminal {

constexpr int ScreenWidth = 80;
constexpr int ScreenHeight = 25;

// One cell of the PC text screen: a code page 437 character and its attribute.
struct Cell {
  uint8_t Char = ' ';
  uint8_t Attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The cursor's shape as scan lines; a start line with bit 5 set (20h) hides it.
struct CursorShape {
  uint8_t Start = 6;
  uint8_t End = 7;
  bool Hidden() const { return (Start & 0x20) != 0; }
  bool operator==(const CursorShape&) const = default;
};

// What the console shows: the 80 x 25 cells and the cursor (absolute, 1-based).
struct Frame {
  Cell Cells[ScreenHeight][ScreenWidth];
  int CursorColumn = 1;
  int CursorRow = 1;
  CursorShape Cursor;
};

// A key as the PC keyboard delivers it: an ordinary key is its character (code page 437) with
// Scan its scan code or 0; an extended key has Char 0 and Scan its scan code. Shift is the BIOS
// shift-state byte at the moment of the key (01h right Shift, 02h left Shift, 04h Ctrl, 08h Alt,
// 10h Scroll Lock, 20h Num Lock).
struct KeyEvent {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  uint8_t Shift = 0;
  bool operator==(const KeyEvent&) const = default;
};

// The display as detected: BIOS video mode (3 colour text, 7 monochrome text, 1 text of 40
// columns, 4 and up graphics), its size, and whether it shows colour.
struct VideoState {
  int Mode = 3;
  int Columns = ScreenWidth;
  int Rows = ScreenHeight;
  bool Colour = true;
};

class Console {
 public:
  virtual ~Console() = default;

  virtual VideoState DetectVideo() = 0;
  // The attribute under the cursor when the kit starts.
  virtual uint8_t AttributeAtStart() = 0;
  // Shows the frame; only what changed since the last frame reaches the display.
  virtual void Present(const Frame& frame) = 0;
  // A key if one is waiting; never blocks.
  virtual bool PollKey(const Frame& frame, KeyEvent& key) = 0;
  // Shows the frame, then blocks until a key arrives (no CPU is used while waiting).
  virtual KeyEvent WaitKey(const Frame& frame) = 0;
  // Shows the frame, then lets the given milliseconds pass.
  virtual void Sleep(const Frame& frame, int milliseconds) = 0;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  virtual os::DosDate Today() = 0;
};

}  // namespace terminal
