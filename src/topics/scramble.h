// The light scrambling of section text in the topic files: every character from '!' to '~' at
// positions 5 to 70 of a section line is stored shifted by a fixed amount within that range.
// Blanks and everything outside those positions are stored as they are.
#pragma once

#include <string>
#include <string_view>

namespace topics {

constexpr int ScrambleFirst = 5;
constexpr int ScrambleLast = 70;

// A character the scrambling can carry: printable ASCII, blank included.
bool CanScramble(char ch);
std::string Scramble(std::string_view line);
std::string Unscramble(std::string_view line);

}  // namespace topics
