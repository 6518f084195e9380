// What the menu and pick-list tests share: a small menu tree, a patterned screen under it, the
// sample list of 269 items, and box drawing text written with Unicode box characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/menu.h"
#include "support/session.h"
#include "terminal/console.h"

namespace menu_fixtures {

// The sample tree (select keys F2 = 188 and F4 = 190; help row 1; single-line frame; the topic
// menu's colours; current items marked *):
//
//   bar, horizontal at (1, 2), explodes:  *Fruit (pos 2, F, key 100)  Tools (pos 10, T, 200)
//                                          Quit (pos 18, Q, 99)
//   under Fruit, vertical at (2, 4), explodes: *Apple 1, Banana 2, (row 3 empty), cHerry 3,
//                                          "Citrus      >" 4 (C)
//   under Citrus, vertical at (16, 8), explodes: *Lemon 41, Orange 42, liMe 43
//   under Tools, vertical at (10, 4), no effects, width 20, title "Kit": *Hammer 21, saW 22
screen::Menu BuildSampleMenu(int explodeDelay);

// What one MenuChoose gave.
struct Choice {
  uint32_t Key = 0xFFFFFFFF;
  int SelectKey = -1;
  int Command = -1;
};

// Runs MenuChoose once on the menu with the session's keys; the screen is left as MenuChoose
// leaves it.
Choice ChooseOnce(testing_support::Session& s, screen::Menu menu);

// Fills the screen with a pattern of characters and attributes; gives what it looks like.
terminal::Frame PaintBackground();
bool SameCells(const terminal::Frame& a, const terminal::Frame& b);

// Turns ┌ └ ┐ ┘ ─ │ ↑ ↓ of a UTF-8 text into their code page 437 bytes.
std::string Boxy(std::string_view utf8);

// The sample list: item 1 "     --- Pick One ---", item i " Xy item NNN" where X runs A-Y in
// groups of eleven and y a-k, item 7 a text longer than a list row.
constexpr int SampleCount = 269;
std::string SampleItem(int index);

}  // namespace menu_fixtures
