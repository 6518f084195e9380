#include <gtest/gtest.h>

#include "screen/text_output.h"
#include "screen/window.h"
#include "support/session.h"

using testing_support::Session;

TEST(TextOutput, OneRowWindowScrollsAndTheEighty_firstCharacterStandsInColumnOne) {
  Session s;
  screen::SetWindow(1, 25, 80, 25);
  screen::ClearWindow();
  screen::WriteText(std::string(80, 'x') + "y");
  EXPECT_EQ(s.RowText("", 25), "y");
  EXPECT_EQ(screen::CursorColumn(), 2);
}
