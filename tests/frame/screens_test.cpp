// The shell's fixed screens: the main screen and its bar, the title line and animation, the
// viewer bar, the about box, the help screen and the two frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frames.h"
#include "frame/info_screens.h"
#include "frame/main_screen.h"
#include "screen/surface.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "support/session.h"
#include "os/program_layout.h"

using testing_support::Session;

namespace {

struct Screens : Session {
  Screens() {
    InstallSettings();  // blue background, yellow text
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
  }
};

constexpr const char* MainLegend =
    "   Help-F1    Glossary-F2    Calcu-F3    Calen-F4    Utilities-F5    Exit-Esc";

// The columns of row 25 that show in brown (6 on grey) rather than black (0 on grey).
std::string BrownColumns(const Session& s, const std::string& checkpoint) {
  std::string marks;
  for (int column = 1; column <= 80; ++column) {
    uint8_t attr = s.Attr(checkpoint, column, 25);
    marks.push_back(attr == 0x76 ? 'b' : attr == 0x70 ? '.' : '?');
  }
  return marks;
}

}  // namespace

TEST(MainScreen, BarLegendWithBrownKeyMarkers) {
  Screens s;
  state::Image().TitlePending = false;
  frame::DrawMainScreen();
  EXPECT_EQ(s.RowText("", 25), MainLegend);
  std::string expected(80, '.');
  for (auto [column, length] : {std::pair{8, 4}, {23, 4}, {35, 4}, {47, 4}, {63, 3}, {74, 5}})
    expected.replace(column - 1, length, std::string(length, 'b'));
  EXPECT_EQ(BrownColumns(s, ""), expected);
  // Row 1 and the work area in the user's colours; the work area is the window.
  EXPECT_EQ(s.Attr("", 1, 1) & 0x70, 0x10);
  EXPECT_EQ(s.Attr("", 80, 24), 0x1E);
  screen::WindowRect w = screen::CurrentWindow();
  EXPECT_EQ(w.Top, 2);
  EXPECT_EQ(w.Bottom, 24);
}

TEST(MainScreen, GlossaryModeLeavesTheBarEmpty) {
  Screens s;
  state::Image().Settings.ViewerMode = 'G';
  frame::DrawMainScreen();
  EXPECT_EQ(s.RowText("", 25), "");
  EXPECT_EQ(s.Attr("", 40, 25), 0x70);
}

TEST(MainScreen, TitleLineOnceAfterLoadingAndAnimationOnlyInStandardOperation) {
  for (bool standard : {true, false}) {
    Screens s;
    state::Image().StandardOperation = standard;
    frame::DrawMainScreen();
    EXPECT_EQ(s.RowText("", 23), "                           Brixley Plus") << standard;
    EXPECT_EQ(s.Attr("", 28, 23), 0x16);  // yellow dimmed to brown on blue
    EXPECT_EQ(screen::CurrentAttr(), screen::StartupAttr());
    EXPECT_FALSE(state::Image().TitlePending);
    // The animation: six boxes of 45 ms, then the final box and 1000 ms.
    EXPECT_EQ(s.Console.SleptMs(), standard ? 6 * 45 + 1000 : 0) << standard;
    frame::DrawMainScreen();
    EXPECT_EQ(s.RowText("", 23), "");
    EXPECT_EQ(s.Console.SleptMs(), standard ? 6 * 45 + 1000 : 0);
  }
}

TEST(MainScreen, TitleAnimationFramesShowTheCascade) {
  Screens s;
  state::Image().StandardOperation = true;
  frame::PlayTitleAnimation();
  // The last of the six boxes stands at (24,12)-(43,14), its frame from column 26.
  EXPECT_EQ(s.Text("", 24, 12, 20), "  \xDA" + std::string(14, '\xC4') + "\xBF  ");
  EXPECT_EQ(s.Text("", 24, 13, 20), "  \xB3   Brixley    \xB3  ");
  EXPECT_EQ(s.Attr("", 24, 13), 0x21);
  // The final box: (28,14)-(55,17), white on green, "Brixley" at its fourth interior column.
  EXPECT_EQ(s.Text("", 30, 14, 24), "\xDA" + std::string(22, '\xC4') + "\xBF");
  EXPECT_EQ(s.Text("", 30, 15, 24), "\xB3   Brixley" + std::string(12, ' ') + "\xB3");
  EXPECT_EQ(s.Text("", 30, 17, 24), "\xC0" + std::string(22, '\xC4') + "\xD9");
  EXPECT_EQ(s.Attr("", 34, 15), 0x2F);
  EXPECT_TRUE(screen::Surface().Cursor.Hidden());
}

TEST(ViewerBar, BothModes) {
  Screens s;
  frame::DrawViewerBar();
  EXPECT_EQ(s.RowText("", 25),
            "    Help-F1    Glossary-F2    Calculator-F3    Exit-Esc    PgUp/Dn   ArrUp/Dn");
  std::string expected(80, '.');
  for (auto [column, length] : {std::pair{9, 4}, {24, 4}, {41, 4}, {52, 26}})
    expected.replace(column - 1, length, std::string(length, 'b'));
  EXPECT_EQ(BrownColumns(s, ""), expected);
  EXPECT_FALSE(screen::Surface().Cursor.Hidden());

  state::Image().Settings.ViewerMode = 'G';
  frame::DrawViewerBar();
  EXPECT_EQ(s.RowText("", 25), "                 To Return to Main Program - Push Esc Key");
  EXPECT_EQ(BrownColumns(s, ""), std::string(80, '.'));
}

TEST(AboutBox, LayoutAndItsKey) {
  Screens s;
  state::Image().TitlePending = false;
  s.Check("about").Type("q");
  s.Run(frame::ShowAbout);
  const std::string top = "\xDA" + std::string(25, '\xC4') + "\xBF";
  EXPECT_EQ(s.Text("about", 25, 7, 32), "  " + top + "   ");
  EXPECT_EQ(s.Text("about", 25, 8, 32), "  \xB3" + std::string(9, ' ') + "BRIXLEY" + std::string(9, ' ') + "\xB3   ");
  EXPECT_EQ(s.Text("about", 25, 17, 32), "  \xB3       Version 3.0       \xB3   ");
  EXPECT_EQ(s.Text("about", 25, 18, 32), "  \xC0" + std::string(25, '\xC4') + "\xD9   ");
  EXPECT_EQ(s.Text("about", 25, 19, 32), "   Push any key to continue     ");
  EXPECT_EQ(s.Attr("about", 25, 7), 0x70);
  EXPECT_TRUE(s.FrameAt("about").Cursor.Hidden());
  // After the key: the main screen.
  EXPECT_EQ(s.RowText("", 25), MainLegend);
}

TEST(HelpScreen, TextOnTheHelpFrame) {
  Screens s;
  s.Check("help").Type("x");
  s.Run(frame::ShowMainHelp);
  // The shaded screen: row 1 plain grey, columns 3-78 of rows 2-24 shaded.
  EXPECT_EQ(s.RowText("help", 1), "");
  EXPECT_EQ(s.Text("help", 1, 2, 3), "  \xB0");
  EXPECT_EQ(s.Text("help", 78, 3, 3), "\xB0  ");
  EXPECT_EQ(s.Attr("help", 3, 2), 0x70);
  // The panel (7,4)-(73,22), yellow on red, and its shadow.
  EXPECT_EQ(s.Text("help", 7, 4, 40), "                            HELP  SCREEN");
  EXPECT_EQ(s.Attr("help", 7, 4), 0x4E);
  EXPECT_EQ(s.Text("help", 7, 15, 56), "  from the C:\\Brixdesk command line will unload Brixley.");
  EXPECT_EQ(s.Text("help", 7, 21, 64), "  Note: A plug entry is used to balance the accounting equation.");
  // After the text, its last row says what to type here.
  EXPECT_EQ(s.Text("help", 7, 22, 67),
            "  Here, enter brixl /U in a shell to unload Brixley." + std::string(15, ' '));
  EXPECT_EQ(s.Attr("help", 74, 5) & 0xF0, 0x00);  // black shadow to the right
  EXPECT_EQ(s.Attr("help", 74, 4) & 0xF0, 0x70);  // above it the shade goes on
  EXPECT_EQ(s.Text("help", 9, 23, 49), "                 Push any key to exit help screen");
  EXPECT_EQ(s.Attr("help", 30, 23), 0x07);
  EXPECT_EQ(s.Attr("help", 76, 23), 0x70);
  EXPECT_TRUE(s.FrameAt("help").Cursor.Hidden());
  EXPECT_FALSE(screen::Surface().Cursor.Hidden());
}

TEST(HelpScreen, TheReadersKeysOnTheTwoGreyRowsBelowThePanel) {
  Screens s;
  s.Check("help").Type("x");
  s.Run(frame::ShowMainHelp);
  EXPECT_EQ(s.RowText("help", 24),
            "  / Find   n N Next, previous match   Tab Shift+Tab Select a See also name");
  EXPECT_EQ(s.RowText("help", 25),
            "  Enter Open the link   Backspace Alt+Left Go back   Ctrl+P Save to a file");
  // Each key's name in blue, what it does in black, on light grey; the panel above as it was.
  struct Cell {
    int Column, Row;
    uint8_t Attr;
  } cells[] = {{1, 24, 0x70}, {3, 24, 0x71}, {5, 24, 0x70}, {40, 24, 0x71}, {80, 24, 0x70},
               {3, 25, 0x71}, {9, 25, 0x70}, {25, 25, 0x71}, {80, 25, 0x70}};
  for (const Cell& c : cells)
    EXPECT_EQ(s.Attr("help", c.Column, c.Row), c.Attr) << c.Column << "," << c.Row;
  EXPECT_EQ(s.Text("help", 9, 23, 49), "                 Push any key to exit help screen");
  EXPECT_EQ(s.Attr("help", 7, 22), 0x4E);
}

// A longer command than the last row holds wraps onto more rows, whole: the text above moves up
// into the empty rows between its paragraphs, the last first, and every line of it stays.
TEST(HelpScreen, ALongCommandWrapsWholeAndTheTextMovesUpIntoItsEmptyRows) {
  const std::string longPath = "/home/someone/projects/brixley/build/brixdesk/brixl";  // 52
  const std::string longerPath = "/home/someone/" + std::string(70, 'd') + "/brixl";   // 90
  const std::string unload = " /U in a shell to unload Brixley.";
  struct Case {
    std::string command;
    std::vector<std::string> lastRows;  // the panel's last rows, down to its row 19
    int afterRow;    // the panel row of "  After making your selection ..." (6 when the command fits one row)
    int journalRow;  // ... and of "  The  small a, l, o, r, ..." (14 when it fits one row)
  };
  const Case cases[] = {
      {"brixl", {"  Here, enter brixl" + unload}, 6, 14},
      {longPath, {"  Here, enter " + longPath, "  /U in a shell to unload Brixley."}, 6, 13},
      {longerPath,
       {"  Here, enter", "  " + longerPath.substr(0, 64), "  " + longerPath.substr(64) + unload},
       5, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Screens s;
    os::SetProgramCommand(c.command);
    s.Check("help").Type("x");
    s.Run(frame::ShowMainHelp);
    os::SetProgramCommand("brixl");
    // Panel row r is screen row r + 3, from column 7, 67 columns wide.
    auto panelRow = [&s](int row) { return s.Text("help", 7, row + 3, 67); };
    EXPECT_EQ(panelRow(1), "                            HELP  SCREEN" + std::string(27, ' '));
    EXPECT_EQ(panelRow(c.afterRow).rfind("  After making your selection", 0), 0u);
    EXPECT_EQ(panelRow(c.journalRow).rfind("  The  small a, l, o, r, and e", 0), 0u);
    EXPECT_EQ(panelRow(c.journalRow + 4).rfind("  Note: A plug entry", 0), 0u);
    int row = 20 - static_cast<int>(c.lastRows.size());
    for (const std::string& text : c.lastRows) {
      EXPECT_EQ(panelRow(row), text + std::string(67 - text.size(), ' ')) << row;
      ++row;
    }
  }
}

// A command longer than every free row holds is cut, and nothing else moves: the title stays on
// the panel's first row and its last row is never written to its end (which would scroll).
TEST(HelpScreen, ACommandBeyondEveryFreeRowIsCutWithoutScrolling) {
  Screens s;
  os::SetProgramCommand("/" + std::string(300, 'x') + "/brixl");
  s.Check("help").Type("x");
  s.Run(frame::ShowMainHelp);
  os::SetProgramCommand("brixl");
  EXPECT_EQ(s.Text("help", 7, 4, 40), "                            HELP  SCREEN");
  EXPECT_EQ(s.Text("help", 7, 19, 22), "  Note: A plug entry i");
  EXPECT_EQ(s.Text("help", 7, 20, 16), "  Here, enter   ");
  EXPECT_EQ(s.Text("help", 7, 21, 66), "  /" + std::string(63, 'x'));
  EXPECT_EQ(s.Text("help", 7, 22, 66), "  " + std::string(64, 'x'));
  EXPECT_EQ(s.Text("help", 73, 22, 1), " ");
}

TEST(DialogFrame, UserColoursAndThePrompt) {
  Screens s;
  std::strcpy(state::Image().FramePrompt, " ");
  frame::OpenDialogFrame();
  EXPECT_EQ(s.Attr("", 7, 4), 0x1E);
  EXPECT_EQ(s.Attr("", 73, 22), 0x1E);
  EXPECT_EQ(s.RowText("", 23).substr(0, 8), "  \xB0\xB0\xB0\xB0\xB0\xB0");
  screen::WindowRect w = screen::CurrentWindow();
  EXPECT_EQ(w.Left, 7);
  EXPECT_EQ(w.Right, 73);
  EXPECT_EQ(w.Bottom, 22);
}
