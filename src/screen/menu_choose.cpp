// MenuChoose: the keys of a running menu, moving between items and levels, and its three ends.
#include "screen/menu_choose.h"

#include <algorithm>

#include "screen/cursor.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/menu_levels.h"
#include "screen/surface.h"
#include "screen/text_util.h"

namespace screen {

namespace {

struct Ending {
  bool Done = false;
  uint32_t Key = 0;
  int SelectKey = 0;
  int Command = CmdNone;
};

int ItemCount(const MenuLevel& level) { return static_cast<int>(level.Items.size()); }

uint32_t CurrentKey(const MenuLevel& level) {
  const MenuItem* item = ItemAt(level, level.Current);
  return item ? item->Key : 0;
}

MenuLevel& Active(MenuSystem& menu) { return *menu.Shown.back().Level; }

bool InSelectSet(const MenuSystem& menu, KitKey key) {
  // Codes from 128 up stand for extended keys: a typed character 128-255 is not one of them.
  if (key.Code >= 0x80 && !key.Extended) return false;
  return std::find(menu.SelectKeys.begin(), menu.SelectKeys.end(), key.Code) !=
         menu.SelectKeys.end();
}

// Moves the current item of the active level by one, wrapping at both ends.
void Step(MenuSystem& menu, int by) {
  MenuLevel& level = Active(menu);
  int count = ItemCount(level);
  if (count == 0) return;
  SetCurrentItem(menu, ((level.Current + by) % count + count) % count);
}

// Enter on the current item of the active level: open its level, or end with its key.
void ChooseCurrent(MenuSystem& menu, Ending& end) {
  MenuLevel& level = Active(menu);
  const MenuItem* item = ItemAt(level, level.Current);
  if (!item) return;
  if (item->Opens) {
    OpenLevel(menu, *item->Opens);
    return;
  }
  end = {true, item->Key, KeyEnter, CmdSelect};
}

// The item of the active level whose select letter is ch, or -1.
int ItemWithLetter(const MenuLevel& level, uint8_t ch) {
  uint8_t wanted = UpcaseChar(ch);
  for (size_t index = 0; index < level.Items.size(); ++index) {
    const MenuItem& item = level.Items[index];
    if (item.SelectPosition < 1 || item.SelectPosition > static_cast<int>(item.Text.size()))
      continue;
    auto letter = static_cast<uint8_t>(item.Text[static_cast<size_t>(item.SelectPosition - 1)]);
    if (UpcaseChar(letter) == wanted) return static_cast<int>(index);
  }
  return -1;
}

// Left or Right in a vertical level that hangs directly under a horizontal one: close it, move
// along the horizontal level and open the neighbour's level.
void ToNeighbour(MenuSystem& menu, int by) {
  size_t shown = menu.Shown.size();
  if (shown < 2 || menu.Shown[shown - 2].Level->Orientation != MenuOrientation::Horizontal)
    return;
  CloseLevel(menu);
  Step(menu, by);
  MenuLevel& bar = Active(menu);
  const MenuItem* item = ItemAt(bar, bar.Current);
  if (item && item->Opens) OpenLevel(menu, *item->Opens);
}

void HandleKey(MenuSystem& menu, Ending& end) {
  KitKey key = ReadKitKey();
  if (InSelectSet(menu, key)) {
    end = {true, CurrentKey(Active(menu)), key.Code, CmdChar};
    return;
  }
  int command = CommandOfKey(key);
  if (command == CmdPrefix) {
    KitKey prefix = key;
    key = ReadKitKey();
    command = CommandOfPair(prefix, key);
  }
  MenuLevel& level = Active(menu);
  bool vertical = level.Orientation == MenuOrientation::Vertical;
  switch (command) {
    case CmdUp:
    case CmdDown:
      if (vertical)
        Step(menu, command == CmdUp ? -1 : 1);
      else if (const MenuItem* item = ItemAt(level, level.Current); item && item->Opens)
        OpenLevel(menu, *item->Opens);
      break;
    case CmdLeft:
    case CmdRight:
      if (vertical)
        ToNeighbour(menu, command == CmdLeft ? -1 : 1);
      else
        Step(menu, command == CmdLeft ? -1 : 1);
      break;
    case CmdFirst:
      SetCurrentItem(menu, 0);
      break;
    case CmdLast:
      SetCurrentItem(menu, ItemCount(level) - 1);
      break;
    case CmdSelect:
      ChooseCurrent(menu, end);
      break;
    case CmdChar:
      if (key.Code >= 32 && key.Code <= 127) {
        int index = ItemWithLetter(level, static_cast<uint8_t>(key.Code));
        if (index < 0) break;
        SetCurrentItem(menu, index);
        ChooseCurrent(menu, end);
      }
      break;
    case CmdQuit:
      if (menu.Shown.size() > 1)
        CloseLevel(menu);
      else
        end = {true, CurrentKey(level), KeyEsc, CmdQuit};
      break;
    default:  // page keys, help and unknown keys do nothing in a menu
      break;
  }
}

}  // namespace

uint32_t MenuChoose(Menu menu, int& selectKey) {
  Ending end{true, 0, KeyEsc, CmdQuit};
  if (menu && !menu->Failed && menu->Top) {
    SavedCursor cursor = SaveCursor();
    HideCursor();
    if (!menu->Shown.empty() || OpenLevel(*menu, *menu->Top)) {
      end = Ending{};
      while (!end.Done) HandleKey(*menu, end);
    }
    RestoreCursor(cursor);
  }
  Kit().MenuLastCommand = end.Command;
  selectKey = end.SelectKey;
  return end.Key;
}

int MenuLastCommand() { return Kit().MenuLastCommand; }
void SetMenuLastCommand(int command) { Kit().MenuLastCommand = command; }

}  // namespace screen
