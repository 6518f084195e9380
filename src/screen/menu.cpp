// Building, resetting, erasing and disposing of menu systems.
#include "screen/menu.h"

#include <new>

#include "screen/menu_levels.h"

namespace screen {

namespace {

bool Usable(Menu menu) { return menu != nullptr && !menu->Failed; }

void ResetLevel(MenuLevel& level) {
  level.Current = 0;
  for (MenuItem& item : level.Items)
    if (item.Opens) ResetLevel(*item.Opens);
}

}  // namespace

Menu MenuCreate(const std::vector<int>& selectKeys, MenuItemFormatter formatter) {
  Menu menu = new (std::nothrow) MenuSystem;
  if (!menu) return nullptr;
  try {
    menu->SelectKeys = selectKeys;
  } catch (const std::bad_alloc&) {
    menu->Failed = true;
  }
  menu->Formatter = formatter;
  return menu;
}

void MenuBeginLevel(Menu menu, int x, int y, int helpRow, MenuOrientation orientation,
                    const FrameChars& frame, const MenuColors& colors, std::string_view title) {
  if (!Usable(menu)) return;
  try {
    auto level = std::make_unique<MenuLevel>();
    level->X = x;
    level->Y = y;
    level->HelpRow = helpRow;
    level->Orientation = orientation;
    level->Frame = frame;
    level->Colors = colors;
    level->Title = title;
    if (!menu->Top) {
      menu->Building = level.get();
      menu->Top = std::move(level);
      return;
    }
    // A level hangs under the last item of the level being built, which must not have one yet.
    MenuLevel* parent = menu->Building;
    if (!parent || parent->Items.empty() || parent->Items.back().Opens) {
      menu->Failed = true;
      return;
    }
    level->Parent = parent;
    menu->Building = level.get();
    parent->Items.back().Opens = std::move(level);
  } catch (const std::bad_alloc&) {
    menu->Failed = true;
  }
}

void MenuSetEffects(Menu menu, bool explode, bool shadow, bool noise) {
  if (!Usable(menu) || !menu->Building) return;
  menu->Building->Explode = explode;
  menu->Building->Shadow = shadow;
  menu->Building->Noise = noise;
}

void MenuSetWidth(Menu menu, int width) {
  if (!Usable(menu) || !menu->Building) return;
  menu->Building->Width = width;
}

void MenuAddItem(Menu menu, std::string_view text, int position, int selectPosition,
                 uint32_t key, std::string_view help) {
  if (!Usable(menu)) return;
  if (!menu->Building) {
    menu->Failed = true;
    return;
  }
  try {
    MenuItem item;
    item.Text = menu->Formatter ? menu->Formatter(text) : std::string(text);
    item.Position = position;
    item.SelectPosition = selectPosition;
    item.Key = key;
    item.Help = help;
    menu->Building->Items.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    menu->Failed = true;
  }
}

void MenuEndLevel(Menu menu) {
  if (!Usable(menu) || !menu->Building) return;
  menu->Building = menu->Building->Parent;
}

void MenuResetSelection(Menu menu) {
  if (!Usable(menu) || !menu->Top) return;
  ResetLevel(*menu->Top);
}

void MenuSetExplodeDelay(Menu menu, int milliseconds) {
  if (!Usable(menu)) return;
  menu->ExplodeDelay = milliseconds;
}

void MenuErase(Menu menu, bool reset) {
  if (!menu) return;
  while (!menu->Shown.empty()) CloseLevel(*menu);
  if (reset && menu->Top) ResetLevel(*menu->Top);
}

void MenuDispose(Menu& menu) {
  if (!menu) return;
  MenuErase(menu, false);
  delete menu;
  menu = nullptr;
}

}  // namespace screen
