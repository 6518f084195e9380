#include "topics/search_list.h"

#include <string>
#include <vector>

#include "frame/main_screen.h"
#include "prefs/utility_menu.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/menu_choose.h"
#include "screen/pick_list.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "tools/calculator.h"
#include "tools/calendar.h"
#include "tools/investment.h"
#include "topics/bar_prompt.h"
#include "topics/key_table.h"
#include "topics/search_engine.h"
#include "topics/search_tools.h"
#include "topics/topic_viewer.h"
#include "topics/viewer_find.h"

namespace topics {

namespace {

constexpr int ListLeft = 2, ListTop = 2, ListRight = 79, ListBottom = 23;
constexpr size_t InnerWidth = ListRight - ListLeft - 1;
constexpr size_t MinLineShown = 12;  // a name longer than the rest leaves this much of the line
constexpr size_t LeadBeforeMatch = 12;

std::string ShownName(const SearchHit& hit) {
  if (hit.Kind == HitKind::Term) return hit.Name + " (glossary)";
  if (hit.Kind == HitKind::Tool) return hit.Name + " (tool)";
  return hit.Name;
}

// The part of the line that fits in width, around its first match: from a word's start a little
// before the match, "..." showing what was left out.
std::string LineAround(const SearchHit& hit, size_t width) {
  const std::string& line = hit.LineText;
  if (line.size() <= width) return line;
  size_t from = hit.MatchAt > LeadBeforeMatch ? hit.MatchAt - LeadBeforeMatch : 0;
  if (from > 0) {
    size_t blank = line.find(' ', from);
    from = blank != std::string::npos && blank < hit.MatchAt ? blank + 1 : hit.MatchAt;
  }
  std::string shown = from > 0 ? "..." + line.substr(from) : line;
  return shown.substr(0, width);
}

// The name whole, then its line around the first match.
std::string ItemText(const SearchHit& hit) {
  std::string name = " " + ShownName(hit) + "  ";
  if (name.size() + MinLineShown > InnerWidth) name.resize(InnerWidth - MinLineShown);
  return name + LineAround(hit, InnerWidth - name.size());
}

void DrawListScreen() {
  screen::SetWindow(1, 25, 80, 25);
  screen::SetBackground(7);
  screen::SetForeground(1);
  screen::ClearWindow();
  screen::WriteText("     Enter - read the subject.   Letters, PgUp/Dn and ArrUp/Dn.   Exit - Esc.");
  screen::SetWindow(1, 1, 80, 24);
  screen::SetBackground(state::Image().Settings.BackColor);
  screen::SetForeground(state::Image().Settings.TextColor);
  screen::ClearWindow();
}

std::string ListTitle(const std::string& text, const SearchResult& result) {
  std::string count = std::to_string(result.Hits.size()) + " found";
  if (!result.Corrected.empty())
    return "Showing " + result.Corrected.substr(0, 28) + ", for " + result.Typed.substr(0, 28) + ": " + count;
  return "\"" + text.substr(0, 40) + "\": " + count;
}

void OpenTool(const SearchHit& hit) {
  switch (SearchTools[hit.Tool].Kind) {
    case SearchToolKind::Investment:
      tools::RunInvestmentAnalysis();
      break;
    case SearchToolKind::Calculator:
      tools::RunCalculator();
      break;
    case SearchToolKind::Calendar:
      tools::ShowCalendar();
      break;
    case SearchToolKind::Utilities:
      prefs::RunUtilityMenu();
      // The utility's own closing Esc must not end the main loop as well.
      screen::SetMenuLastCommand(0);
      break;
  }
}

// False when the program is to end.
bool Open(const SearchHit& hit, const std::string& text) {
  if (hit.Kind == HitKind::Tool) {
    OpenTool(hit);
    return true;
  }
  TopicStart start{hit.SectionLine, hit.Marks, text};
  if (start.Texts.empty()) start.Texts.push_back(FoldCase(hit.Name));
  if (hit.Kind == HitKind::Subject) return ShowTopicAt(hit.Code, start);
  state::Image().Settings.ViewerMode = 'G';
  if (!ShowTopicAt(GlossaryCode, start)) return false;
  state::Image().Settings.ViewerMode = 'M';
  return true;
}

void Note(const std::string& text) {
  BorrowedBar bar;
  NoteOnBar(bar, text);
  screen::WaitAnyKey();
  GiveBackBar(bar);
}

}  // namespace

bool RunTextSearch() {
  std::string text;
  // The helper starts while the words are typed, so that the first search does not wait for it.
  PrepareSearch();
  if (!PromptOnBar("Search all subjects for: ", text)) return true;
  if (text.find_first_not_of(' ') == std::string::npos) return true;
  SearchResult result = Search(text);
  if (!result.Problem.empty()) {
    Note("Search unavailable: " + result.Problem.substr(0, 48) + ".  Press a key.");
    return true;
  }
  const std::vector<SearchHit>& hits = result.Hits;
  if (hits.empty()) {
    Note("Nothing holds \"" + text.substr(0, 40) + "\".  Press a key.");
    return true;
  }
  int choice = 1, firstShown = 1;
  for (;;) {
    DrawListScreen();
    screen::SetPickSearchMode(1);
    auto item = [&](int index) {
      return index >= 1 && index <= static_cast<int>(hits.size()) ? ItemText(hits[static_cast<size_t>(index - 1)])
                                                                   : std::string();
    };
    if (!screen::PickFromList(item, static_cast<int>(hits.size()), ListLeft, ListTop, ListRight,
                              ListBottom, true, screen::IndexListColors, ListTitle(text, result), choice,
                              firstShown)) {
      screen::WriteLine("Unable to execute pickwindow");
      return true;
    }
    if (screen::PickLastCommand() != screen::CmdSelect) break;
    // The pick list's choice is one of its items, 1 to the number of hits.
    if (!Open(hits[static_cast<size_t>(choice - 1)], text)) return false;
  }
  frame::DrawMainScreen();
  return true;
}

}  // namespace topics
