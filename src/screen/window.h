// Windows and colours: the current window in screen coordinates, the window-relative cursor,
// and CurrentAttr (bits 0-3 foreground, 4-6 background, 7 blink).
#pragma once

#include <cstdint>

namespace screen {

// Ignored when right < left, bottom < top or off the screen; else the cursor goes to (1, 1).
void SetWindow(int left, int top, int right, int bottom);
// Blanks the window in CurrentAttr; cursor to (1, 1).
void ClearWindow();
// Window-relative; ignored outside the window.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

struct WindowRect {
  int Left, Top, Right, Bottom;
};
WindowRect CurrentWindow();

// 0-15; 16-31 the same colour blinking.
void SetForeground(int colour);
// 0-7.
void SetBackground(int colour);
void DimText();
void BrightText();
void NormalText();
uint8_t CurrentAttr();
void SetAttr(uint8_t attr);
uint8_t StartupAttr();

}  // namespace screen
