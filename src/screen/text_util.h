// Text helpers of the kit: trimming and code page 437 upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

// Drops leading and trailing characters at or below the blank.
std::string TrimBlanks(std::string_view text);
// a-z to A-Z; the accented small letters 81h-A7h to their accented capital where code page 437
// has one, else to the plain capital.
uint8_t UpcaseChar(uint8_t ch);

}  // namespace screen
