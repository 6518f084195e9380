// The single-line boxes and the centring helper of the box kit, on the scripted console.
#include <gtest/gtest.h>

#include <string>

#include "screen/box_draw.h"
#include "support/session.h"

using testing_support::Session;

TEST(CentreOffset, OddBlankGoesRightAndNoRoomGivesNoOffset) {
  struct Case {
    const char* Text;
    int Width;
    size_t Offset;
  } cases[] = {
      {"abc", 9, 3},  {"abcd", 9, 2}, {"abcdefghi", 9, 0}, {"abcdefghijk", 9, 0},
      {"", 8, 4},     {"abc", 0, 0},  {"abc", -5, 0},      {"", -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen::CentreOffset(c.Text, c.Width), c.Offset) << c.Text << " in " << c.Width;
}

TEST(SingleBox, CornersAndSidesAtTheGivenPlace) {
  Session s;
  screen::DrawSingleBox(3, 2, 5, 3);
  EXPECT_EQ(s.Text("", 3, 2, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(s.Text("", 3, 3, 5), "\xB3   \xB3");
  EXPECT_EQ(s.Text("", 3, 4, 5), "\xC0\xC4\xC4\xC4\xD9");
  screen::DrawSingleBox(10, 10, 2, 2);  // the smallest box: its four corners
  EXPECT_EQ(s.Text("", 10, 10, 2), "\xDA\xBF");
  EXPECT_EQ(s.Text("", 10, 11, 2), "\xC0\xD9");
}

TEST(SingleBox, BelowTwoByTwoNothingIsDrawn) {
  Session s;
  const int sizes[][2] = {{1, 5}, {0, 5}, {-3, 5}, {5, 1}, {5, 0}, {5, -2}};
  for (const auto& size : sizes) screen::DrawSingleBox(3, 2, size[0], size[1]);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.RowText("", row), "") << "row " << row;
}
