// Text output at the cursor in CurrentAttr: wrapping at the window's right edge, scrolling at
// its bottom, carriage return, line feed, backspace and the bell.
#pragma once

#include <string_view>

namespace screen {

void WriteChar(char ch);
void WriteText(std::string_view text);
// The text, then carriage return and line feed.
void WriteLine(std::string_view text = {});

// Ctrl-Break: SignalBreak only raises the flag; the next key read or character output empties
// the keyboard buffer, writes "^C" and a new line and calls the break handler (none by default).
void SignalBreak();
void SetBreakHandler(void (*handler)());
void CheckBreak();

}  // namespace screen
