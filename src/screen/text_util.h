// Text helpers of the kit: trimming, wrapping at blanks and code page 437 upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

// Drops leading and trailing characters at or below the blank.
std::string TrimBlanks(std::string_view text);
// The words of the text (parted by blanks) in rows of at most width characters, as many to a
// row as fit, one blank between them; a word longer than a row is broken at the row's end.
// Pre: width > 0.
std::vector<std::string> WrapWords(std::string_view text, size_t width);
// a-z to A-Z; the accented small letters 81h-A7h to their accented capital where code page 437
// has one, else to the plain capital.
uint8_t UpcaseChar(uint8_t ch);

}  // namespace screen
