#include "frame/info_screens.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frames.h"
#include "frame/main_screen.h"
#include "screen/box_draw.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/text_util.h"
#include "screen/window.h"
#include "os/program_layout.h"

namespace frame {

namespace {

constexpr int AboutInterior = 25;
// The help panel's last row takes this many characters without wrapping (and so scrolling).
constexpr size_t HelpRowRoom = 66;
constexpr std::string_view HelpIndent = "  ";

// Rows 2-11 of the about box's interior; credit lines on rows 4-8 and 10.
constexpr std::string_view AboutLines[10] = {
    "BRIXLEY",
    "",
    "An accounting reference",
    "at the press of a key",
    "",
    "Subjects, index, glossary",
    "and business calculators",
    "",
    "For the text terminal",
    "Version 3.0",
};

constexpr std::string_view HelpLines[19] = {
    "                            HELP  SCREEN",
    "  Brixley is designed as a quick reference to most",
    "  accounting problems.  Through the use of either the pull down",
    "  menu or the index list, desired subjects can be quickly located.",
    "",
    "  After making your selection, use the up and down arrow keys",
    "  or the PgUp and PgDn keys to scroll through a file.   The Esc",
    "  key will return you to the main menu and one additional push",
    "  of the Esc key will exit the program.  The use of the Esc key",
    "  will not terminate Brixley from memory.  Use of the",
    "  hotkey will reactivate Brixley.  Entering Brixl/u",
    "  from the C:\\Brixdesk command line will unload Brixley.",
    "",
    "  The  small a, l, o, r, and e after a journal entry are to help",
    "  you understand the entry and stand for Assets, Liabilities,",
    "  Owner's Equity, Revenue, and Expenses.  If a c precedes one of",
    "  these letters, it is a contra account, such as a contra asset.",
    "  Note: A plug entry is used to balance the accounting equation.",
    "",
};

// The keys of the reader, on the two grey rows below the help panel: each key's name in blue,
// then what it does in black.
struct HelpKey {
  const char* Keys;
  const char* Does;
};
constexpr int HelpKeyRows[2] = {24, 25};
constexpr HelpKey HelpKeys[2][3] = {
    {{"/", "Find"}, {"n N", "Next, previous match"}, {"Tab Shift+Tab", "Select a See also name"}},
    {{"Enter", "Open the link"}, {"Backspace Alt+Left", "Go back"}, {"Ctrl+P", "Save to a file"}},
};
constexpr int HelpKeyColour = 1, HelpTextColour = 0, HelpKeyBackground = 7;

void WriteHelpKeys() {
  for (int r = 0; r < 2; ++r) {
    screen::SetWindow(1, HelpKeyRows[r], 80, HelpKeyRows[r]);
    screen::SetBackground(HelpKeyBackground);
    screen::SetForeground(HelpTextColour);
    screen::ClearWindow();
    screen::MoveCursor(3, 1);
    for (const HelpKey& key : HelpKeys[r]) {
      screen::SetForeground(HelpKeyColour);
      screen::WriteText(key.Keys);
      screen::SetForeground(HelpTextColour);
      screen::WriteText(std::string(" ") + key.Does + "   ");
    }
  }
}

// The help text with what to type here in place of its last, empty row. The sentence takes the
// rows it needs, wrapped at blanks, so that the command is whole; where it needs more than one,
// the text above moves up into the empty rows between its paragraphs, the last first, and every
// line of the text stays. Only a sentence longer than all of those rows is cut.
std::vector<std::string> HelpRows(const std::string& command) {
  std::vector<std::string> rows(std::begin(HelpLines), std::end(HelpLines) - 1);
  std::vector<std::string> here;
  const std::string sentence = "Here, enter " + command + " /U in a shell to unload Brixley.";
  for (std::string& row : screen::WrapWords(sentence, HelpRowRoom - HelpIndent.size()))
    here.push_back(std::string(HelpIndent) + row);
  const size_t panelRows = std::size(HelpLines);
  for (size_t i = rows.size() - 1; i > 0 && rows.size() + here.size() > panelRows; --i)
    if (rows[i].empty()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
  rows.insert(rows.end(), here.begin(), here.end());
  if (rows.size() > panelRows) rows.resize(panelRows);
  return rows;
}

}  // namespace

void ShowAbout() {
  screen::SetWindow(1, 1, 80, 25);
  screen::ClearWindow();
  screen::SetWindow(25, 7, 56, 20);
  screen::SetBackground(7);
  screen::SetForeground(0);
  screen::ClearWindow();
  screen::HideCursor();
  screen::DrawSingleBox(3, 1, AboutInterior + 2, 12);
  for (int i = 0; i < 10; ++i) {
    std::string_view line = AboutLines[i];
    screen::WriteAt(4 + static_cast<int>(screen::CentreOffset(line, AboutInterior)), i + 2, line);
  }
  screen::WriteAt(1, 13, "   Push any key to continue");
  screen::WaitAnyKey();
  screen::ClearWindow();
  screen::ShowCursor();
  DrawMainScreen();
}

void ShowMainHelp() {
  screen::HideCursor();
  OpenHelpFrame();
  // After the text, on its last rows, what to type on this system.
  std::vector<std::string> rows = HelpRows(os::ProgramCommand());
  for (size_t i = 0; i < rows.size(); ++i) {
    screen::MoveCursor(1, static_cast<int>(i) + 1);
    screen::WriteText(rows[i]);
  }
  const screen::WindowRect panel = screen::CurrentWindow();
  const uint8_t panelAttr = screen::CurrentAttr();
  WriteHelpKeys();
  screen::SetWindow(panel.Left, panel.Top, panel.Right, panel.Bottom);
  screen::SetAttr(panelAttr);
  screen::WaitAnyKey();
  screen::ShowCursor();
}

}  // namespace frame
