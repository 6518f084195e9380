#include "topics/search_list.h"

#include <string>
#include <vector>

#include "frame/main_screen.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/kit_constants.h"
#include "screen/pick_list.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "topics/bar_prompt.h"
#include "topics/key_table.h"
#include "topics/text_search.h"
#include "topics/topic_viewer.h"

namespace topics {

namespace {

constexpr int ListLeft = 2, ListTop = 2, ListRight = 79, ListBottom = 23;
constexpr int InnerWidth = ListRight - ListLeft - 1;
constexpr size_t NameWidth = 30;

std::string ItemText(const SearchHit& hit) {
  std::string name = hit.IsTerm ? hit.Name + " (glossary)" : hit.Name;
  if (name.size() > NameWidth) name.resize(NameWidth);
  name.resize(NameWidth + 1, ' ');
  name = " " + name + hit.LineText;
  if (name.size() > static_cast<size_t>(InnerWidth)) name.resize(InnerWidth);
  return name;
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

std::string ListTitle(const std::string& text, size_t count) {
  return "\"" + text.substr(0, 40) + "\": " + std::to_string(count) + " found";
}

// False when the program is to end.
bool Open(const SearchHit& hit, const std::vector<std::string>& words, const std::string& text) {
  TopicStart start{hit.SectionLine, words, text};
  if (!hit.IsTerm) return ShowTopicAt(hit.Code, start);
  state::Image().Settings.ViewerMode = 'G';
  if (!ShowTopicAt(GlossaryCode, start)) return false;
  state::Image().Settings.ViewerMode = 'M';
  return true;
}

}  // namespace

bool RunTextSearch() {
  std::string text;
  if (!PromptOnBar("Search all subjects for: ", text)) return true;
  std::vector<std::string> words = SearchWords(text);
  if (words.empty()) return true;
  std::vector<SearchHit> hits = SearchAll(words);
  if (hits.empty()) {
    BorrowedBar bar;
    NoteOnBar(bar, "Nothing holds \"" + text.substr(0, 40) + "\".  Press a key.");
    screen::WaitAnyKey();
    GiveBackBar(bar);
    return true;
  }
  int choice = 1;
  for (;;) {
    DrawListScreen();
    screen::SetPickSearchMode(1);
    auto item = [&](int index) {
      return index >= 1 && index <= static_cast<int>(hits.size()) ? ItemText(hits[index - 1])
                                                                   : std::string();
    };
    if (!screen::PickFromList(item, static_cast<int>(hits.size()), ListLeft, ListTop, ListRight,
                              ListBottom, true, screen::IndexListColors,
                              ListTitle(text, hits.size()), choice)) {
      screen::WriteLine("Unable to execute pickwindow");
      return true;
    }
    if (screen::PickLastCommand() != screen::CmdSelect) break;
    if (!Open(hits[choice - 1], words, text)) return false;
  }
  frame::DrawMainScreen();
  return true;
}

}  // namespace topics
