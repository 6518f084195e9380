// A menu level on the screen: its box from the items, drawing it and its items, its help row,
// and opening and closing it (with the explosion) over the cells it covers.
#pragma once

#include "screen/menu_model.h"

namespace screen {

// The item at index in the level; none when index is outside its items.
const MenuItem* ItemAt(const MenuLevel& level, int index);

// The box: vertical levels are as wide as the longest text + 4 (or the set width) and reach one
// row below the highest position; horizontal levels are three rows high and end one blank after
// their last item. Never past column 80 or row 25.
BoxRect LevelBox(const MenuLevel& level);

// Draws the whole level, then one item (current or not, as the level says).
void DrawLevel(const MenuLevel& level, BoxRect box);
void DrawItem(const MenuLevel& level, BoxRect box, int index);
// The help row blanked in the help colour with the current item's help text from column 1.
void DrawHelpRow(const MenuLevel& level);

// Saves what the level and its help row cover, explodes and draws it, shows the help row and
// pushes it on the shown stack. False, drawing nothing, when memory is short.
bool OpenLevel(MenuSystem& menu, MenuLevel& level);
// Takes the active level off the screen in reverse, restoring what it covered.
void CloseLevel(MenuSystem& menu);

// Makes index current in the active level: redraws the item losing and the item gaining the
// highlight, and the help row.
void SetCurrentItem(MenuSystem& menu, int index);

}  // namespace screen
