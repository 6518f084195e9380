// Text output at the cursor in CurrentAttr: wrapping at the window's right edge, scrolling at
// its bottom, carriage return, line feed, backspace and the bell.
#pragma once

#include <string>
#include <string_view>

namespace screen {

void WriteChar(char ch);
void WriteText(std::string_view text);
// The text, then carriage return and line feed.
void WriteLine(std::string_view text = {});

// The text written since the window was last cleared, as lines ending in line feeds (carriage
// returns, bells and backspaces left out), however the window wrapped it: the words of a message
// that ends the program, for a stream or the normal screen. Only the last 16 KiB are kept.
const std::string& Transcript();
void ForgetTranscript();

// Ctrl-Break: SignalBreak only raises the flag; the next key read or character output empties
// the keyboard buffer and writes "^C" and a new line.
void SignalBreak();
void CheckBreak();

}  // namespace screen
