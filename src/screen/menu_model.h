// The menu kit's data: a menu system is a tree of levels (boxes); a level holds its items in the
// order they were added and remembers its current item; an item may open a level under it.
// While a menu is on the screen, the levels shown are a stack, each with the cells it covers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/box_draw.h"
#include "screen/box_style.h"

namespace screen {

enum class MenuOrientation : uint8_t { Vertical = 0, Horizontal = 1 };

// Turns an item's text into the text shown; none: the text as given.
using MenuItemFormatter = std::string (*)(std::string_view text);

struct MenuLevel;

struct MenuItem {
  std::string Text;
  int Position = 0;        // horizontal: column within the bar; vertical: row within the box
  int SelectPosition = 0;  // 1-based place of the select letter in Text, 0 none
  uint32_t Key = 0;
  std::string Help;
  std::unique_ptr<MenuLevel> Opens;  // the level under the item, or none
};

struct MenuLevel {
  int X = 1, Y = 1;  // top-left corner of the box
  int HelpRow = 1;   // 1-25; any other value: no help row
  MenuOrientation Orientation = MenuOrientation::Vertical;
  FrameChars Frame{};
  MenuColors Colors{};
  std::string Title;
  bool Explode = false, Shadow = false, Noise = false;
  int Width = 0;  // set by MenuSetWidth; 0: as wide as the texts make it
  std::vector<MenuItem> Items;
  int Current = 0;  // index into Items
  MenuLevel* Parent = nullptr;
};

// One level on the screen and what lies under its box and its help row.
struct ShownLevel {
  MenuLevel* Level = nullptr;
  BoxRect Box;
  CellBlock Under;
  CellBlock HelpUnder;
};

struct MenuSystem {
  std::vector<int> SelectKeys;  // kit key codes that end MenuChoose at once
  MenuItemFormatter Formatter = nullptr;
  std::unique_ptr<MenuLevel> Top;
  MenuLevel* Building = nullptr;  // the level that MenuAddItem adds to
  int ExplodeDelay = 0;           // milliseconds after each step of an explosion
  bool Failed = false;            // building ran out of memory or went wrong: menu is inert
  std::vector<ShownLevel> Shown;  // top level first, the active level last
};

// The handle the program holds.
using Menu = MenuSystem*;

}  // namespace screen
