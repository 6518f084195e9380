#include "app/main_loop.h"

#include "frame/info_screens.h"
#include "frame/main_screen.h"
#include "prefs/utility_menu.h"
#include "screen/cursor.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "tools/calculator.h"
#include "tools/calendar.h"
#include "tools/investment.h"
#include "topics/key_table.h"
#include "topics/search_list.h"
#include "topics/search_engine.h"
#include "topics/subject_index.h"
#include "topics/topic_menu.h"
#include "topics/topic_viewer.h"

namespace app {

namespace {

constexpr int KitCode(uint8_t scan) { return 0x80 + scan; }

// The commands of the menu's select keys. False when the program is to end.
bool RunCommandKey(int selectKey) {
  switch (selectKey) {
    case KitCode(screen::scan::F1):
      frame::ShowMainHelp();
      frame::DrawMainScreen();
      break;
    case KitCode(screen::scan::F2):
      state::Image().Settings.ViewerMode = 'G';
      if (!topics::ShowTopic(topics::GlossaryCode)) return false;
      state::Image().Settings.ViewerMode = 'M';
      frame::DrawMainScreen();
      break;
    case KitCode(screen::scan::F3):
      tools::RunCalculator();
      frame::DrawMainScreen();
      break;
    case KitCode(screen::scan::F4):
      tools::ShowCalendar();
      frame::DrawMainScreen();
      break;
    case KitCode(screen::scan::F5):
      prefs::RunUtilityMenu();
      // The utility's own closing Esc must not end the main loop as well.
      screen::SetMenuLastCommand(0);
      frame::DrawMainScreen();
      break;
    case KitCode(screen::scan::F9):
      frame::ShowAbout();
      break;
    case topics::SearchKey:
      return topics::RunTextSearch();
    default:
      break;
  }
  return true;
}

// False when the program is to end.
bool RunChoice(uint32_t choice) {
  while ((choice & 0xFFFF) == topics::IndexKey) choice = topics::RunSubjectIndex().value_or(topics::NoKey);
  if (auto code = topics::TopicCodeForKey(choice)) {
    return topics::ShowTopic(*code);
  } else if ((choice & 0xFFFF) == topics::InvestmentKey) {
    tools::RunInvestmentAnalysis();
    frame::DrawMainScreen();
  }
  return true;
}

}  // namespace

bool RunMainLoop() {
  if (state::Image().StandardOperation && !state::LoadSettings()) return false;
  screen::ClearWindow();
  frame::DrawMainScreen();
  screen::MenuHolder holder(topics::BuildTopicMenu());
  screen::Menu menu = holder.Get();
  do {
    int selectKey = 0;
    uint32_t choice = screen::MenuChoose(menu, selectKey);
    screen::MenuErase(menu, false);
    bool going = screen::MenuLastCommand() != screen::CmdSelect ? RunCommandKey(selectKey)
                                                                 : RunChoice(choice);
    // The search module is loaded for this run of the reference only.
    if (!going) {
      topics::FreeSearchEngine();
      return false;
    }
  } while (screen::MenuLastCommand() != screen::CmdQuit);
  // The search module is loaded for this run of the reference only.
  topics::FreeSearchEngine();
  screen::ShowCursor();
  screen::SetWindow(1, 1, 80, 25);
  screen::ClearWindow();
  return true;
}

}  // namespace app
