#include "topics/topic_viewer.h"

#include <algorithm>
#include <string>

#include "frame/export_text.h"
#include "frame/info_screens.h"
#include "frame/main_screen.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/sound.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "tools/calculator.h"
#include "topics/bar_prompt.h"
#include "topics/key_table.h"
#include "topics/subject_catalog.h"
#include "topics/topic_reader.h"
#include "topics/viewer_find.h"

namespace topics {

namespace {

const std::string MoreFooter = std::string(73, ' ') + "-More-";
const std::string EndFooter = std::string(74, ' ') + "-End-";
constexpr uint8_t CtrlP = 0x10;

state::TopicBuffer& Buffer() { return state::Image().Topic; }
char& ViewerMode() { return state::Image().Settings.ViewerMode; }

// A viewer's own state beside the shared topic buffer: the find, and row 25 while a note holds it.
struct Viewer {
  std::string Code;  // the topic shown now
  ViewerFind Find;
  BorrowedBar Bar;
};

void WriteFooter() {
  const state::TopicBuffer& b = Buffer();
  screen::WriteText(b.TopLine + state::PageLines - 1 < b.SectionLast ? MoreFooter : EndFooter);
}

void DrawPage(const Viewer& viewer, bool footer) {
  const state::TopicBuffer& b = Buffer();
  screen::ClearWindow();
  for (int number = b.TopLine; number < b.TopLine + state::PageLines && number <= b.SectionLast; ++number) {
    screen::WriteText("  ");
    screen::WriteLine(b.Lines[number]);
  }
  if (footer) WriteFooter();
  if (viewer.Find.Active()) MarkMatches(viewer.Find);
}

// Reads the topic and writes its first page and footer; false when the pop-up ended instead.
bool OpenTopic(Viewer& viewer, const std::string& code) {
  viewer.Code = code;
  viewer.Find = ViewerFind{};
  screen::ClearWindow();
  frame::DrawViewerBar();
  screen::HideCursor();
  screen::ClearWindow();
  if (!ReadTopic(code)) return false;
  WriteFooter();
  return true;
}

// Brings the line onto the page (to its top when atTop) and draws it with the find's matches
// marked.
void ShowLine(Viewer& viewer, int line, bool atTop = false) {
  Buffer().TopLine = TopLineShowing(line, atTop);
  DrawPage(viewer, true);
}

// The next match from the one shown, or from the page when that has scrolled away.
void FindNext(Viewer& viewer, int step) {
  const state::TopicBuffer& b = Buffer();
  int from;
  bool onPage = viewer.Find.Line >= b.TopLine && viewer.Find.Line < b.TopLine + state::PageLines;
  if (onPage)
    from = viewer.Find.Line + step;
  else
    from = step > 0 ? b.TopLine : std::min(b.TopLine + state::PageLines - 1, b.SectionLast);
  int line = FindLine(viewer.Find, from, step);
  if (line == 0) {
    NoteOnBar(viewer.Bar, "Not found: " + viewer.Find.Shown);
    return;
  }
  viewer.Find.Line = line;
  ShowLine(viewer, line);
}

// / : asks for a text and finds it from the top line shown; a miss keeps the find there was.
void AskAndFind(Viewer& viewer) {
  std::string text;
  if (!PromptOnBar("Find: ", text) || text.find_first_not_of(' ') == std::string::npos) return;
  ViewerFind find{{FoldCase(text)}, text, 0, false};
  int line = FindLine(find, Buffer().TopLine, 1);
  if (line == 0) {
    NoteOnBar(viewer.Bar, "Not found: " + text);
    return;
  }
  find.Line = line;
  viewer.Find = find;
  ShowLine(viewer, line);
}

void GoToLetter(Viewer& viewer, char letter) {
  char found = 0;
  int line = TermLineForLetter(letter, found);
  if (line == 0) {
    NoteOnBar(viewer.Bar, std::string("No term begins with ") + letter + " or a later letter");
    return;
  }
  ShowLine(viewer, line, true);
  if (found != letter) NoteOnBar(viewer.Bar, std::string("No term begins with ") + letter);
}

void ExportSection(Viewer& viewer) {
  const state::TopicBuffer& b = Buffer();
  std::vector<std::string> lines;
  for (int number = b.SectionFirst; number <= b.SectionLast; ++number) lines.emplace_back(b.Lines[number]);
  const Subject* subject = SubjectOfCode(viewer.Code);
  std::string name = subject ? subject->Name : std::string("glossary");
  NoteOnBar(viewer.Bar, frame::ExportLines(name, lines));
}

bool IsLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

char Upper(uint8_t ch) { return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch); }

// An ordinary key (not Esc): the find's keys, the export, and in the glossary the letters.
void ActOnCharacter(Viewer& viewer, uint8_t ch) {
  if (ch == '/') {
    AskAndFind(viewer);
  } else if (ch == CtrlP) {
    ExportSection(viewer);
  } else if (viewer.Find.Active() && (ch == 'n' || ch == 'N')) {
    FindNext(viewer, ch == 'n' ? 1 : -1);
  } else if (ViewerMode() == 'G' && !viewer.Find.Active() && IsLetter(ch)) {
    GoToLetter(viewer, Upper(ch));
  }
}

}  // namespace

bool ShowTopic(const std::string& code) { return ShowTopicAt(code, TopicStart{}); }

bool ShowTopicAt(const std::string& code, const TopicStart& start) {
  // The glossary opened by F2 is a viewer of its own; its Esc reads the interrupted topic again.
  // Viewers opened on top of each other are counted, not nested, so any number of F2 is safe.
  const std::string baseCode = code;
  long glossariesOpen = 0;
  Viewer viewer;
  if (!OpenTopic(viewer, baseCode)) return false;
  if (!start.Texts.empty() || start.SectionLine > 0) {
    state::TopicBuffer& b = Buffer();
    int line = std::clamp(b.SectionFirst + start.SectionLine, b.SectionFirst, std::max(b.SectionFirst, b.SectionLast));
    viewer.Find = ViewerFind{start.Texts, start.Shown, line, true};
    ShowLine(viewer, line, true);
  }
  for (;;) {
    uint8_t ch = screen::ReadKeyChar();
    if (viewer.Bar.Held) GiveBackBar(viewer.Bar);
    state::TopicBuffer& b = Buffer();
    b.TopLine = std::clamp(b.TopLine, 1, state::MaxTopicLines - 10);
    if (ch == screen::KeyEsc) {
      if (viewer.Find.Active() && !viewer.Find.Given) {
        // The first Esc after a find clears it; the marks of a search leave with the viewer.
        viewer.Find = ViewerFind{};
        DrawPage(viewer, true);
        continue;
      }
      if (glossariesOpen == 0) break;
      --glossariesOpen;
      ViewerMode() = 'M';
      if (!OpenTopic(viewer, glossariesOpen == 0 ? baseCode : GlossaryCode)) return false;
      continue;
    }
    if (ch != 0) {
      ActOnCharacter(viewer, ch);
      continue;
    }
    switch (screen::ReadKeyChar()) {
      case screen::scan::Up:
        if (b.TopLine > b.SectionFirst) {
          --b.TopLine;
          DrawPage(viewer, true);
          screen::Pause(state::Image().Settings.ScrollRate);
        }
        break;
      case screen::scan::Down:
        if (b.TopLine <= b.SectionLast - state::PageLines) {
          ++b.TopLine;
          DrawPage(viewer, true);
          screen::Pause(state::Image().Settings.ScrollRate);
        }
        break;
      case screen::scan::PgUp:
        if (b.TopLine > b.SectionFirst) {
          b.TopLine -= std::min(state::PageLines, b.TopLine - b.SectionFirst);
          DrawPage(viewer, true);
        }
        break;
      case screen::scan::PgDn:
        if (b.TopLine < b.SectionLast - state::PageLines) {
          b.TopLine += state::PageLines;
          DrawPage(viewer, true);
        }
        break;
      case screen::scan::F1:
        if (ViewerMode() == 'M') {
          frame::ShowMainHelp();
          frame::DrawViewerBar();
          DrawPage(viewer, false);
        }
        break;
      case screen::scan::F3:
        if (ViewerMode() == 'M') {
          tools::RunCalculator();
          frame::DrawViewerBar();
          DrawPage(viewer, false);
        }
        break;
      case screen::scan::F2:
        ++glossariesOpen;
        ViewerMode() = 'G';
        if (!OpenTopic(viewer, GlossaryCode)) return false;
        break;
      default:
        break;
    }
  }
  frame::DrawMainScreen();
  screen::ShowCursor();
  screen::ClearWindow();
  return true;
}

}  // namespace topics
