// Line input at the cursor: echo, at most 126 characters, Backspace deletes the last character,
// Esc the whole line, Enter ends it; other control characters and extended keys are ignored.
#pragma once

#include <string>

namespace screen {

constexpr int MaxLineInput = 126;

std::string ReadLine();

}  // namespace screen
