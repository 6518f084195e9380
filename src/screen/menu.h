// The pull-down menu kit: building a menu system as a tree of levels, resetting its current items,
// erasing it from the screen and disposing of it. Running it is MenuChoose (menu_choose.h).
//
//   Menu menu = MenuCreate({188}, nullptr);
//   MenuBeginLevel(menu, 1, 2, 1, MenuOrientation::Horizontal, SingleLineFrame,
//                  TopicMenuColors, "");
//   MenuSetEffects(menu, true, false, false);
//   MenuAddItem(menu, "File", 1, 1, 0, "Files");
//     MenuBeginLevel(menu, 1, 4, 1, MenuOrientation::Vertical, SingleLineFrame,
//                    TopicMenuColors, "");
//     MenuAddItem(menu, "Open", 1, 1, 7, "");
//     MenuEndLevel(menu);
//   MenuEndLevel(menu);
//   MenuResetSelection(menu);
//   MenuSetExplodeDelay(menu, 5);
//   int selectKey;
//   uint32_t key = MenuChoose(menu, selectKey);
//   MenuErase(menu, false);
//   MenuDispose(menu);
//
// When memory runs out (or the calls come in an impossible order) while a menu is built, the menu
// is marked failed and later operations on it do nothing; a null Menu is treated the same way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/box_style.h"
#include "screen/menu_choose.h"
#include "screen/menu_model.h"

namespace screen {

// A new, empty menu system. selectKeys: kit key codes (an extended key is 0x80 + its scan code)
// that end MenuChoose at once. formatter: none, or what turns an item's text into the text shown.
// Null when memory is short.
Menu MenuCreate(const std::vector<int>& selectKeys, MenuItemFormatter formatter);

// A level whose box has its top-left corner at (x, y). The first call makes the top level; later
// ones hang under the item added last in the level being built, and the items that follow go
// into the new level until MenuEndLevel. helpRow: the screen row that shows the help texts.
void MenuBeginLevel(Menu menu, int x, int y, int helpRow, MenuOrientation orientation,
                    const FrameChars& frame, const MenuColors& colors, std::string_view title);
// Explosion, shadow and noise of the level being built; without this call it has none of them.
void MenuSetEffects(Menu menu, bool explode, bool shadow, bool noise);
// The box of the level being built reaches at least to column x + width - 1.
void MenuSetWidth(Menu menu, int width);
// Adds an item to the level being built. position: the column within a horizontal level (the
// text stands at column x + position, row y + 1), the row within a vertical one (row y +
// position). selectPosition: 1-based place of the select letter in text, 0 none.
void MenuAddItem(Menu menu, std::string_view text, int position, int selectPosition,
                 uint32_t key, std::string_view help);
// Back to the level the current one hangs under.
void MenuEndLevel(Menu menu);

// Makes every level's first item current.
void MenuResetSelection(Menu menu);
// Milliseconds paused after each step of a box's explosion; 0 opens and closes boxes at once.
void MenuSetExplodeDelay(Menu menu, int milliseconds);

// Takes the open levels off the screen, last opened first, restoring what they covered; with
// reset the first items become current again, else the current items stay.
void MenuErase(Menu menu, bool reset);
// Erases the menu if it is shown, frees it and sets the handle to null.
void MenuDispose(Menu& menu);

// Holds a menu for a scope and disposes of it however the scope is left (also when the program's
// end unwinds through it), so that no menu outlives its use.
class MenuHolder {
 public:
  explicit MenuHolder(Menu menu) : menu_(menu) {}
  ~MenuHolder() { MenuDispose(menu_); }
  MenuHolder(const MenuHolder&) = delete;
  MenuHolder& operator=(const MenuHolder&) = delete;
  Menu Get() const { return menu_; }

 private:
  Menu menu_;
};

}  // namespace screen
