// The pick list: its page, its bottom frame line (search text, arrows, " for more "), moving the
// current item and type-ahead search.
#include "screen/pick_list.h"

#include <algorithm>

#include "screen/box_draw.h"
#include "screen/cursor.h"
#include "screen/key_commands.h"
#include "screen/kit_constants.h"
#include "screen/surface.h"
#include "screen/text_util.h"
#include "terminal/console.h"

namespace screen {

namespace {

constexpr int MaxSearchText = 16;
// Up to this inner width the bottom line has room for the arrows only.
constexpr int NarrowWidth = 14;
constexpr uint8_t UpArrow = 0x18, DownArrow = 0x19;

struct PickList {
  const PickItemText& Text;
  int Count;
  BoxRect Box;
  bool Framed;
  PickColors Colors;
  int FirstColumn, LastColumn;  // the items' columns
  int FirstRow, Rows;           // the items' rows
  int TopItem = 1;              // the item in the first row
  int Current = 1;
  std::string Search;
  bool SearchFailed = false;  // the next character starts a new search text
};

int MaxTop(const PickList& list) { return std::max(1, list.Count - list.Rows + 1); }

void DrawRow(const PickList& list, int index) {
  std::string text = list.Text(index);
  text.resize(static_cast<size_t>(std::max(0, list.LastColumn - list.FirstColumn + 1)), ' ');
  uint8_t attr = index == list.Current ? list.Colors.Current : list.Colors.Items;
  PutText(list.FirstColumn, list.FirstRow + index - list.TopItem, text, attr, list.LastColumn);
}

void DrawPage(const PickList& list) {
  int last = std::min(list.Count, list.TopItem + list.Rows - 1);
  for (int index = list.TopItem; index <= last; ++index) DrawRow(list, index);
}

// The bottom frame line: the search text between blanks at its left; while the list is longer
// than the box, the arrows (and " for more " where there is room) at its right.
void DrawBottomLine(const PickList& list) {
  if (!list.Framed) return;
  const BoxRect& box = list.Box;
  for (int column = box.Left + 1; column < box.Right; ++column)
    PutCell(column, box.Bottom, SingleLineFrame.Horizontal, list.Colors.Frame);
  int inside = box.Width() - 2;
  int tailColumn = box.Right;  // first column of the tail
  if (list.Count > list.Rows) {
    std::string tail;
    if (inside > NarrowWidth) tail = " ";
    tail.push_back(static_cast<char>(list.TopItem > 1 ? UpArrow : ' '));
    tail.push_back(static_cast<char>(list.TopItem + list.Rows <= list.Count ? DownArrow : ' '));
    if (inside > NarrowWidth) tail += " for more ";
    if (static_cast<int>(tail.size()) <= inside) {
      tailColumn = box.Right - static_cast<int>(tail.size());
      PutText(tailColumn, box.Bottom, tail, list.Colors.Frame, box.Right - 1);
    }
  }
  if (!list.Search.empty())
    PutText(box.Left + 1, box.Bottom, " " + list.Search + " ", list.Colors.Title, tailColumn - 1);
}

// Makes current the item given with the page starting at top; the page is drawn again when it
// moves, else only the item losing and the item gaining the highlight.
void MoveTo(PickList& list, int current, int top) {
  current = std::clamp(current, 1, list.Count);
  top = std::clamp(top, std::max(1, current - list.Rows + 1), std::min(current, MaxTop(list)));
  if (top != list.TopItem) {
    list.TopItem = top;
    list.Current = current;
    DrawPage(list);
    DrawBottomLine(list);
  } else if (current != list.Current) {
    int losing = list.Current;
    list.Current = current;
    DrawRow(list, losing);
    DrawRow(list, current);
  }
}

bool Visible(const PickList& list, int index) {
  return index >= list.TopItem && index < list.TopItem + list.Rows;
}

// The text without its leading blanks begins with the search text, whatever the case.
bool Matches(const std::string& text, const std::string& search) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || text.size() - start < search.size()) return false;
  for (size_t i = 0; i < search.size(); ++i)
    if (UpcaseChar(static_cast<uint8_t>(text[start + i])) != static_cast<uint8_t>(search[i]))
      return false;
  return true;
}

// Adds a typed character to the search text and makes current the first item from the current
// one on, wrapping once through the list, that matches it.
void SearchFor(PickList& list, uint8_t ch) {
  if (list.SearchFailed) {
    list.Search.clear();
    list.SearchFailed = false;
  }
  if (static_cast<int>(list.Search.size()) >= MaxSearchText) return;
  list.Search.push_back(static_cast<char>(UpcaseChar(ch)));
  int found = 0;
  for (int tried = 0; tried < list.Count && !found; ++tried) {
    int index = (list.Current - 1 + tried) % list.Count + 1;
    if (Matches(list.Text(index), list.Search)) found = index;
  }
  if (found)
    MoveTo(list, found, Visible(list, found) ? list.TopItem : std::min(found, MaxTop(list)));
  else
    list.SearchFailed = true;
  DrawBottomLine(list);
}

// A moving key ends the search: the next character starts a new search text.
void Move(PickList& list, int current, int top) {
  bool hadSearch = !list.Search.empty();
  list.Search.clear();
  list.SearchFailed = false;
  MoveTo(list, current, top);
  if (hadSearch) DrawBottomLine(list);
}

// Runs the list until Enter or Esc; gives the command that ended it.
int Run(PickList& list) {
  for (;;) {
    KitKey key;
    int command = ReadCommand(key);
    int rows = list.Rows, current = list.Current, top = list.TopItem;
    switch (command) {
      case CmdUp:
        if (current > 1) Move(list, current - 1, std::min(top, current - 1));
        break;
      case CmdDown:
        if (current < list.Count) Move(list, current + 1, std::max(top, current + 2 - rows));
        break;
      case CmdPageUp:
        Move(list, current - rows, top - rows);
        break;
      case CmdPageDown:
        Move(list, current + rows, top + rows);
        break;
      case CmdFirst:
        Move(list, 1, 1);
        break;
      case CmdLast:
        Move(list, list.Count, MaxTop(list));
        break;
      case CmdChar:
        if (Kit().PickSearchMode == 1) SearchFor(list, static_cast<uint8_t>(key.Code));
        break;
      case CmdSelect:
      case CmdQuit:
        return command;
      default:  // Left, Right, help and unknown keys do nothing in a list
        break;
    }
  }
}

bool BoxFits(int left, int top, int right, int bottom, bool framed) {
  if (left < 1 || top < 1 || right > terminal::ScreenWidth || bottom > terminal::ScreenHeight)
    return false;
  int least = framed ? 3 : 1;
  return right - left + 1 >= least && bottom - top + 1 >= least;
}

}  // namespace

void SetPickSearchMode(int mode) { Kit().PickSearchMode = mode; }
int PickSearchMode() { return Kit().PickSearchMode; }
int PickLastCommand() { return Kit().PickLastCommand; }

bool PickFromList(const PickItemText& itemText, int count, int left, int top, int right,
                  int bottom, bool framed, const PickColors& colors, std::string_view title,
                  int& choice) {
  int firstShown = 0;
  return PickFromList(itemText, count, left, top, right, bottom, framed, colors, title, choice, firstShown);
}

bool PickFromList(const PickItemText& itemText, int count, int left, int top, int right,
                  int bottom, bool framed, const PickColors& colors, std::string_view title,
                  int& choice, int& firstShown) {
  Kit().PickLastCommand = 0;
  if (!itemText || count <= 0 || !BoxFits(left, top, right, bottom, framed)) return false;
  int frame = framed ? 1 : 0;
  int rows = std::min(bottom - top + 1 - 2 * frame, count);
  PickList list{itemText, count, {left, top, right, top + rows - 1 + 2 * frame}, framed, colors,
                left + frame, right - frame, top + frame, rows, 1, 1, {}, false};
  CellBlock under;
  if (!SaveCells(list.Box, under)) return false;

  list.Current = choice >= 1 && choice <= count ? choice : 1;
  list.TopItem = list.Current <= rows ? 1 : std::min(list.Current, MaxTop(list));
  // A page start given (the list as it was left) stands where it still shows the choice.
  if (firstShown >= 1 && firstShown <= list.Current && list.Current < firstShown + rows)
    list.TopItem = std::min(firstShown, MaxTop(list));
  SavedCursor cursor = SaveCursor();
  HideCursor();
  if (framed) {
    DrawBox(list.Box, SingleLineFrame, colors.Frame, colors.Items);
    DrawBoxTitle(list.Box, title, colors.Title);
  } else {
    FillBox(list.Box, colors.Items);
  }
  DrawPage(list);
  DrawBottomLine(list);

  int command = Run(list);
  choice = list.Current;
  firstShown = list.TopItem;
  RestoreCells(under);
  RestoreCursor(cursor);
  Kit().PickLastCommand = command;
  return true;
}

}  // namespace screen
