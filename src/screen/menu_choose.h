// Running a menu: MenuChoose reads keys until an item is chosen, a select key is pressed or Esc is
// pressed on the top level; MenuLastCommand tells which of these ended it.
#pragma once

#include <cstdint>

#include "screen/key_commands.h"
#include "screen/menu_model.h"

namespace screen {

// Shows the top level if no level is shown, hides the cursor and runs the menu from the level
// opened last. Gives the key of the item chosen and in selectKey the key code that ended it:
//   Enter on an item with no level under it, or its select letter: that item's key, 13, CmdSelect
//   a key in the select set: the current item's key, that key's code, CmdChar
//   Esc on the top level: the top level's current key, 27, CmdQuit
// The cursor is restored and the open levels stay on the screen. A failed or null menu gives 0
// at once, as if Esc had been pressed on its top level.
uint32_t MenuChoose(Menu menu, int& selectKey);

// The command that ended the last MenuChoose (CmdSelect, CmdChar or CmdQuit); the program may set
// it back to 0.
int MenuLastCommand();
void SetMenuLastCommand(int command);

}  // namespace screen
