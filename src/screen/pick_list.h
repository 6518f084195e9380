// The pick-list kit: a scrolling list of count items in a box, moved with the arrow, page, Home and
// End keys, searched by typing (type-ahead) when the search mode is 1, ended with Enter or Esc.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "screen/box_style.h"
#include "screen/key_commands.h"

namespace screen {

// Gives the text of item index (1 .. count). The list calls it each time it draws or tests an
// item: a whole page top to bottom; the item losing the highlight, then the item gaining it; each
// item a search tests, in order. Never when the list ends.
using PickItemText = std::function<std::string(int index)>;

// 0 (the default): typed characters do nothing; 1: they search the list.
void SetPickSearchMode(int mode);
int PickSearchMode();

// CmdSelect when the last PickFromList ended with Enter, CmdQuit with Esc; 0 when it could not
// be shown.
int PickLastCommand();

// Shows the list in the box (left, top)-(right, bottom), frame included when framed, its height
// shrunk to the count; items stand one per row from the inner left column, filled or cut to the
// inner width; a non-empty title is centred in the top frame line. A choice of 0 or above count
// becomes 1; it is current at the start. Enter or Esc ends the list: choice holds the current
// item, the screen under the box is restored and the result is true. False, drawing nothing,
// when the box cannot be made, count is 0 or there is no item routine.
bool PickFromList(const PickItemText& itemText, int count, int left, int top, int right,
                  int bottom, bool framed, const PickColors& colors, std::string_view title,
                  int& choice);
// The same, the page starting at firstShown where that page shows the choice (a list shown
// again as it was left); firstShown then holds the item in the first row when the list ended.
bool PickFromList(const PickItemText& itemText, int count, int left, int top, int right,
                  int bottom, bool framed, const PickColors& colors, std::string_view title,
                  int& choice, int& firstShown);

}  // namespace screen
