#include "prefs/utility_menu.h"

#include "prefs/dialogs.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/menu.h"
#include "screen/surface.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "state/settings.h"

namespace prefs {

namespace {

struct UtilityItem {
  const char* Text;
  int Position;
  int Select;
  uint32_t Key;
  const char* Help;
  void (*Dialog)();
};

constexpr UtilityItem UtilityItems[] = {
    {"Help", 4, 1, 1, "General help information", ShowUtilityHelp},
    {"Color", 14, 1, 2, "Set background and forground color", ChooseColours},
    {"hot Key", 26, 5, 3, "Select hot key for activating Brixley", ChooseHotKey},
    {"Explosion speed", 41, 1, 4, "Sets speed of exploding boxs", ChooseExplodeRate},
    {"Scroll speed", 63, 1, 5, "Sets scroll speed of arrows", ChooseScrollRate},
};

void UserColours() {
  screen::SetForeground(state::Image().Settings.TextColor);
  screen::SetBackground(state::Image().Settings.BackColor);
}

screen::Menu BuildUtilityMenu() {
  screen::Menu menu = screen::MenuCreate({}, nullptr);
  screen::MenuBeginLevel(menu, 1, 2, 1, screen::MenuOrientation::Horizontal,
                         screen::SingleLineFrame, screen::UtilityMenuColors, "");
  screen::MenuSetEffects(menu, true, false, false);
  screen::MenuSetWidth(menu, 80);
  for (const UtilityItem& item : UtilityItems)
    screen::MenuAddItem(menu, item.Text, item.Position, item.Select, item.Key, item.Help);
  screen::MenuEndLevel(menu);
  screen::MenuResetSelection(menu);
  screen::MenuSetExplodeDelay(menu, state::Image().Settings.ExplodeRate);
  return menu;
}

// Runs the menu until Esc on it; each chosen item opens its dialog.
void RunMenu(screen::Menu menu) {
  do {
    int selectKey = 0;
    uint32_t key = screen::MenuChoose(menu, selectKey);
    screen::MenuErase(menu, false);
    if (screen::MenuLastCommand() != screen::CmdSelect) continue;
    for (const UtilityItem& item : UtilityItems)
      if (item.Key == key) item.Dialog();
    RedrawUtilityScreen();
  } while (screen::MenuLastCommand() != screen::CmdQuit);
}

// Row 25 says that the settings were kept for this run only, with the file and the reason (a
// long path loses its start), until a key is pressed.
void ShowNotSaved(const os::FileFailure& failure) {
  constexpr size_t Width = terminal::ScreenWidth - 1;
  const std::string lead = " Settings not saved, kept for this run: ";
  std::string tail = failure.Path + ": " + failure.Reason;
  if (lead.size() + tail.size() > Width)
    tail = "..." + tail.substr(tail.size() - (Width - lead.size() - 3));
  std::string text = lead + tail;
  text.resize(Width + 1, ' ');
  for (int column = 1; column <= terminal::ScreenWidth; ++column)
    screen::PutCell(column, terminal::ScreenHeight,
                    static_cast<uint8_t>(text[static_cast<size_t>(column - 1)]), 0x70);
  screen::WaitAnyKey();
}

}  // namespace

void RedrawUtilityScreen() {
  screen::SetWindow(1, 25, 80, 25);
  screen::SetForeground(state::Image().Settings.TextColor);
  screen::SetBackground(7);
  screen::ClearWindow();
  screen::SetWindow(1, 1, 80, 24);
  UserColours();
  screen::ClearWindow();
  screen::MoveCursor(2, 16);
  screen::WriteLine("                          Utility  Selection  Menu");
}

void RunUtilityMenu() {
  screen::ClearWindow();
  screen::SetWindow(1, 25, 80, 25);
  screen::SetForeground(0);
  screen::SetBackground(7);
  screen::ClearWindow();
  screen::WriteText("         Brixley Utility");
  screen::SetWindow(1, 1, 80, 24);
  UserColours();
  screen::ClearWindow();
  {
    screen::MenuHolder holder(BuildUtilityMenu());
    RunMenu(holder.Get());
  }
  os::FileFailure failure;
  if (!state::SaveSettings(&failure)) ShowNotSaved(failure);
  screen::ClearWindow();
}

}  // namespace prefs
