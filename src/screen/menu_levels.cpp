// Menu levels on the screen: geometry, drawing, the help row, opening and closing.
#include "screen/menu_levels.h"

#include <algorithm>
#include <new>

#include "screen/surface.h"
#include "terminal/console.h"

namespace screen {

using terminal::ScreenHeight;
using terminal::ScreenWidth;

namespace {

int Length(const std::string& text) { return static_cast<int>(text.size()); }

bool HasHelpRow(const MenuLevel& level) {
  return level.HelpRow >= 1 && level.HelpRow <= ScreenHeight;
}

// The box and, when the level has a shadow, the cells the shadow darkens.
BoxRect CoveredArea(const MenuLevel& level, BoxRect box) {
  if (level.Shadow) {
    box.Right += 2;
    box.Bottom += 1;
  }
  return box;
}

// Shadow: two columns right of the box and one row under it, offset by one row and two columns;
// the characters stay, the attribute becomes the shadow colour.
void DrawShadow(const MenuLevel& level, BoxRect box) {
  auto darken = [&](int column, int row) {
    PutCell(column, row, GetCell(column, row).Char, level.Colors.Shadow);
  };
  for (int row = box.Top + 1; row <= box.Bottom + 1; ++row) {
    darken(box.Right + 1, row);
    darken(box.Right + 2, row);
  }
  for (int column = box.Left + 2; column <= box.Right; ++column) darken(column, box.Bottom + 1);
}

BoxLook LookOf(const MenuLevel& level) {
  return {&level.Frame, level.Colors.Frame, level.Colors.Item, level.Noise};
}

}  // namespace

BoxRect LevelBox(const MenuLevel& level) {
  BoxRect box{level.X, level.Y, level.X + 1, level.Y + 1};
  if (level.Orientation == MenuOrientation::Vertical) {
    int width = 4, lowest = 0;
    for (const MenuItem& item : level.Items) {
      width = std::max(width, Length(item.Text) + 4);
      lowest = std::max(lowest, item.Position);
    }
    width = std::max(width, level.Width);
    box.Right = level.X + width - 1;
    box.Bottom = level.Y + lowest + 1;
  } else {
    box.Bottom = level.Y + 2;
    for (const MenuItem& item : level.Items)
      box.Right = std::max(box.Right, level.X + item.Position + Length(item.Text) + 1);
    if (level.Width > 0) box.Right = std::max(box.Right, level.X + level.Width - 1);
  }
  box.Right = std::min(box.Right, ScreenWidth);
  box.Bottom = std::min(box.Bottom, ScreenHeight);
  return box;
}

const MenuItem* ItemAt(const MenuLevel& level, int index) {
  if (index < 0 || index >= static_cast<int>(level.Items.size())) return nullptr;
  return &level.Items[static_cast<size_t>(index)];
}

void DrawItem(const MenuLevel& level, BoxRect box, int index) {
  const MenuItem* found = ItemAt(level, index);
  if (!found) return;
  const MenuItem& item = *found;
  bool current = index == level.Current;
  uint8_t attr = current ? level.Colors.Current : level.Colors.Item;
  int row, column, lastColumn = box.Right - 1;
  std::string shown;
  if (level.Orientation == MenuOrientation::Vertical) {
    row = level.Y + item.Position;
    column = box.Left + 1;
    shown = " " + item.Text;
    shown.resize(static_cast<size_t>(std::max(0, lastColumn - column + 1)), ' ');
  } else {
    row = box.Top + 1;
    column = level.X + item.Position;
    shown = item.Text;
  }
  if (row <= box.Top || row >= box.Bottom) return;
  PutText(column, row, shown, attr, lastColumn);
  if (!current && item.SelectPosition >= 1 && item.SelectPosition <= Length(item.Text)) {
    int letterColumn = column + item.SelectPosition - 1 +
                       (level.Orientation == MenuOrientation::Vertical ? 1 : 0);
    char letter = item.Text[static_cast<size_t>(item.SelectPosition - 1)];
    if (letterColumn <= lastColumn && letterColumn > box.Left)
      PutCell(letterColumn, row, static_cast<uint8_t>(letter), level.Colors.SelectLetter);
  }
}

void DrawLevel(const MenuLevel& level, BoxRect box) {
  DrawBox(box, level.Frame, level.Colors.Frame, level.Colors.Item);
  DrawBoxTitle(box, level.Title, level.Colors.Title);
  for (int index = 0; index < static_cast<int>(level.Items.size()); ++index)
    DrawItem(level, box, index);
  if (level.Shadow) DrawShadow(level, box);
}

void DrawHelpRow(const MenuLevel& level) {
  if (!HasHelpRow(level)) return;
  FillBox({1, level.HelpRow, ScreenWidth, level.HelpRow}, level.Colors.HelpRow);
  if (const MenuItem* item = ItemAt(level, level.Current))
    PutText(1, level.HelpRow, item->Help, level.Colors.HelpRow, ScreenWidth);
}

bool OpenLevel(MenuSystem& menu, MenuLevel& level) {
  ShownLevel shown;
  shown.Level = &level;
  shown.Box = LevelBox(level);
  // Both are saved before anything is drawn, so that each holds what was there before.
  if (!SaveCells(CoveredArea(level, shown.Box), shown.Under)) return false;
  if (HasHelpRow(level) &&
      !SaveCells({1, level.HelpRow, ScreenWidth, level.HelpRow}, shown.HelpUnder))
    return false;
  try {
    menu.Shown.push_back(std::move(shown));
  } catch (const std::bad_alloc&) {
    return false;
  }
  BoxRect box = menu.Shown.back().Box;
  if (level.Explode) ExplodeBox(box, LookOf(level), menu.ExplodeDelay);
  DrawLevel(level, box);
  DrawHelpRow(level);
  return true;
}

void CloseLevel(MenuSystem& menu) {
  if (menu.Shown.empty()) return;
  const ShownLevel& shown = menu.Shown.back();
  const MenuLevel& level = *shown.Level;
  RestoreCells(shown.HelpUnder);
  if (level.Explode)
    ImplodeBox(shown.Box, LookOf(level), menu.ExplodeDelay, shown.Under);
  else
    RestoreCells(shown.Under);
  menu.Shown.pop_back();
}

void SetCurrentItem(MenuSystem& menu, int index) {
  if (menu.Shown.empty()) return;
  ShownLevel& shown = menu.Shown.back();
  MenuLevel& level = *shown.Level;
  if (index < 0 || index >= static_cast<int>(level.Items.size()) || index == level.Current)
    return;
  int losing = level.Current;
  level.Current = index;
  DrawItem(level, shown.Box, losing);
  DrawItem(level, shown.Box, index);
  DrawHelpRow(level);
}

}  // namespace screen
