// How the viewer marks text on its page: the matches of a find in reverse video, the current
// match in a colour of its own and bright, the selected link in a third look. Each look is made
// from the page's own attribute, so that it stands out in every colour choice.
#pragma once

#include <cstdint>

namespace topics {

// The page's first text row and the screen column of a line's first character (after two blanks).
constexpr int FirstTextRow = 2, FirstTextColumn = 3;

enum class MarkLook { Match, CurrentMatch, SelectedLink };

// The attribute a cell of the page attribute takes in the look.
uint8_t MarkedAttr(uint8_t pageAttr, MarkLook look);

// Marks the columns (0-based in the line) of the buffer line, when it is on the page shown.
void MarkOnPage(int line, int column, int length, MarkLook look);

}  // namespace topics
