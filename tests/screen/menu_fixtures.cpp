// The menu and pick-list tests' sample tree, background, list and box text.
#include "menu_fixtures.h"

#include <cstdio>

#include "screen/kit_constants.h"
#include "screen/surface.h"

namespace menu_fixtures {

using screen::MenuOrientation;

screen::Menu BuildSampleMenu(int explodeDelay) {
  using screen::SingleLineFrame;
  using screen::TopicMenuColors;
  screen::Menu m = screen::MenuCreate({188, 190}, nullptr);
  screen::MenuBeginLevel(m, 1, 2, 1, MenuOrientation::Horizontal, SingleLineFrame,
                         TopicMenuColors, "");
  screen::MenuSetEffects(m, true, false, false);
  screen::MenuAddItem(m, "Fruit", 2, 1, 100, "Things that grow on trees");
  screen::MenuBeginLevel(m, 2, 4, 1, MenuOrientation::Vertical, SingleLineFrame,
                         TopicMenuColors, "");
  screen::MenuSetEffects(m, true, false, false);
  screen::MenuAddItem(m, "Apple", 1, 1, 1, "Red or green");
  screen::MenuAddItem(m, "Banana", 2, 1, 2, "");
  screen::MenuAddItem(m, "cHerry", 4, 2, 3, "Small and red");
  screen::MenuAddItem(m, "Citrus      >", 5, 1, 4, "Sour ones");
  screen::MenuBeginLevel(m, 16, 8, 1, MenuOrientation::Vertical, SingleLineFrame,
                         TopicMenuColors, "");
  screen::MenuSetEffects(m, true, false, false);
  screen::MenuAddItem(m, "Lemon", 1, 1, 41, "Yellow");
  screen::MenuAddItem(m, "Orange", 2, 1, 42, "");
  screen::MenuAddItem(m, "liMe", 3, 3, 43, "Green");
  screen::MenuEndLevel(m);
  screen::MenuEndLevel(m);
  screen::MenuAddItem(m, "Tools", 10, 1, 200, "Things to work with");
  screen::MenuBeginLevel(m, 10, 4, 1, MenuOrientation::Vertical, SingleLineFrame,
                         TopicMenuColors, "Kit");
  screen::MenuSetWidth(m, 20);
  screen::MenuAddItem(m, "Hammer", 1, 1, 21, "");
  screen::MenuAddItem(m, "saW", 2, 3, 22, "");
  screen::MenuEndLevel(m);
  screen::MenuAddItem(m, "Quit", 18, 1, 99, "Leave");
  screen::MenuEndLevel(m);
  screen::MenuResetSelection(m);
  screen::MenuSetExplodeDelay(m, explodeDelay);
  return m;
}

Choice ChooseOnce(testing_support::Session& s, screen::Menu menu) {
  Choice c;
  s.Run([&] {
    c.Key = screen::MenuChoose(menu, c.SelectKey);
    c.Command = screen::MenuLastCommand();
  });
  return c;
}

terminal::Frame PaintBackground() {
  for (int row = 1; row <= terminal::ScreenHeight; ++row)
    for (int column = 1; column <= terminal::ScreenWidth; ++column)
      screen::PutCell(column, row, static_cast<uint8_t>('a' + (column + 3 * row) % 26),
                      static_cast<uint8_t>((column * 7 + row * 13) % 0x80));
  return screen::Surface();
}

bool SameCells(const terminal::Frame& a, const terminal::Frame& b) {
  for (int row = 0; row < terminal::ScreenHeight; ++row)
    for (int column = 0; column < terminal::ScreenWidth; ++column)
      if (!(a.Cells[row][column] == b.Cells[row][column])) return false;
  return true;
}

std::string Boxy(std::string_view utf8) {
  struct Glyph {
    std::string_view Utf8;
    char Cp437;
  };
  static constexpr Glyph glyphs[] = {{"┌", '\xDA'}, {"└", '\xC0'}, {"┐", '\xBF'},
                                     {"┘", '\xD9'}, {"─", '\xC4'}, {"│", '\xB3'},
                                     {"↑", '\x18'}, {"↓", '\x19'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    bool matched = false;
    for (const Glyph& g : glyphs)
      if (utf8.substr(i, g.Utf8.size()) == g.Utf8) {
        out.push_back(g.Cp437);
        i += g.Utf8.size();
        matched = true;
        break;
      }
    if (!matched) out.push_back(utf8[i++]);
  }
  return out;
}

std::string SampleItem(int index) {
  if (index == 1) return "     --- Pick One ---";
  if (index == 7) return " Lengthy name for a sample entry of the list, cut";
  char text[32];
  std::snprintf(text, sizeof text, " %c%c item %03d", 'A' + (index - 2) / 11,
                'a' + (index - 2) % 11, index);
  return text;
}

}  // namespace menu_fixtures
