// The kit's state: the 80 x 25 surface of cells, the window, the attributes, the cursor, and the
// console that shows it. One surface for the whole program.
#pragma once

#include <cstdint>

#include "terminal/console.h"

namespace screen {

using terminal::Cell;

struct KitState {
  terminal::Console* Console = nullptr;
  terminal::Frame Surface;
  int Left = 1, Top = 1, Right = terminal::ScreenWidth, Bottom = terminal::ScreenHeight;
  uint8_t CurrentAttr = 0x07;
  uint8_t StartupAttr = 0x07;
  bool ScanPending = false;  // the second half of an extended key is waiting
  uint8_t PendingScan = 0;
  bool HasPeeked = false;  // KeyWaiting took this key from the console; the next read gives it
  terminal::KeyEvent Peeked;
  uint8_t LastShift = 0;  // the shift keys held with the key read last
  terminal::VideoState Video;
  bool BreakPending = false;
  // The menu and pick-list kits' setting and results (menu_choose.h, pick_list.h).
  int MenuLastCommand = 0;
  int PickSearchMode = 0;
  int PickLastCommand = 0;
};

KitState& Kit();

// Once, before any other kit call: binds the console, detects the display, window = full screen.
void ScreenInit(terminal::Console& console);
// Reads the display mode again; window = full screen.
void ScreenRedetect();
bool InTextMode();
int ScreenColumns();

// Absolute cell access (1-based column and row); positions off the screen are ignored.
Cell GetCell(int column, int row);
void PutCell(int column, int row, uint8_t ch, uint8_t attr);
const terminal::Frame& Surface();

// Sends the surface to the console now (each step of an animation is a frame the user sees).
void Present();

}  // namespace screen
