// How a menu level or a pick list looks: the colours of its parts and the characters of its
// frame. Plain byte records, laid out in the order the program writes them.
#pragma once

#include <cstdint>

namespace screen {

// Attribute bytes of a menu level's parts.
struct MenuColors {
  uint8_t Frame;
  uint8_t Title;
  uint8_t Item;
  uint8_t Current;
  uint8_t SelectLetter;
  uint8_t HelpRow;
  uint8_t Inactive;
  uint8_t Shadow;
};

// Code page 437 characters of a box's frame; six 0xFF bytes: no frame (its cells are blanks).
struct FrameChars {
  uint8_t UpperLeft;
  uint8_t LowerLeft;
  uint8_t UpperRight;
  uint8_t LowerRight;
  uint8_t Horizontal;
  uint8_t Vertical;
};

// Attribute bytes of a pick list's parts.
struct PickColors {
  uint8_t Items;
  uint8_t Frame;
  uint8_t Title;  // also the search text
  uint8_t Current;
  uint8_t Marked;
  uint8_t MarkedCurrent;
};

static_assert(sizeof(MenuColors) == 8 && sizeof(FrameChars) == 6 && sizeof(PickColors) == 6);

constexpr bool IsNoFrame(const FrameChars& f) {
  return f.UpperLeft == 0xFF && f.LowerLeft == 0xFF && f.UpperRight == 0xFF &&
         f.LowerRight == 0xFF && f.Horizontal == 0xFF && f.Vertical == 0xFF;
}

}  // namespace screen
