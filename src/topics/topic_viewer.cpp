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
#include "topics/viewer_glossary.h"
#include "topics/viewer_history.h"
#include "topics/viewer_links.h"

namespace topics {

namespace {

const std::string MoreFooter = std::string(73, ' ') + "-More-";
const std::string EndFooter = std::string(74, ' ') + "-End-";
constexpr uint8_t CtrlP = 0x10;

state::TopicBuffer& Buffer() { return state::Image().Topic; }
char& ViewerMode() { return state::Image().Settings.ViewerMode; }

// A viewer's own state beside the shared topic buffer and the history.
struct Viewer {
  std::string Code;  // the topic shown now
  ViewerFind Find;
  BorrowedBar Bar;   // row 25 while a note holds it
  std::vector<ViewerLink> Links;
  int Selected = -1;  // the link selected, -1 for none
  TypeAhead Typed;
  bool Ended = false;  // the program is to end (a topic file missing)
  // The glossaries opened by F2 over each other, and the topic the first was opened over.
  long GlossariesOpen = 0;
  std::string UnderGlossary;
};

// The selected "See also" name; none when no link is selected.
const ViewerLink* SelectedLink(const Viewer& viewer) {
  if (viewer.Selected < 0 || viewer.Selected >= static_cast<int>(viewer.Links.size())) return nullptr;
  return &viewer.Links[static_cast<size_t>(viewer.Selected)];
}

void WriteFooter() {
  const state::TopicBuffer& b = Buffer();
  screen::WriteText(b.TopLine + state::PageLines - 1 < b.SectionLast ? MoreFooter : EndFooter);
}

// The page from TopLine, the find's matches and the selected link marked; a selected link that
// has left the page is no longer selected.
void DrawPage(Viewer& viewer, bool footer) {
  const state::TopicBuffer& b = Buffer();
  screen::ClearWindow();
  for (int number = b.TopLine; number < b.TopLine + state::PageLines && number <= b.SectionLast; ++number) {
    screen::WriteText("  ");
    screen::WriteLine(b.Lines[number]);
  }
  if (footer) WriteFooter();
  if (viewer.Find.Active()) MarkMatches(viewer.Find);
  const ViewerLink* selected = SelectedLink(viewer);
  if (selected && !LinkOnPage(*selected, b.TopLine)) selected = nullptr;
  if (selected)
    MarkLink(*selected);
  else
    viewer.Selected = -1;
}

// Reads the topic in the mode its code gives and writes its first page and footer; false (and
// the viewer ended) when the program is to end instead.
bool OpenTopic(Viewer& viewer, const std::string& code) {
  ViewerMode() = code == GlossaryCode ? 'G' : 'M';
  viewer.Code = code;
  viewer.Find = ViewerFind{};
  viewer.Selected = -1;
  EndTypeAhead(viewer.Typed);
  screen::ClearWindow();
  frame::DrawViewerBar();
  screen::HideCursor();
  screen::ClearWindow();
  if (!ReadTopic(code)) {
    viewer.Ended = true;
    return false;
  }
  WriteFooter();
  viewer.Links = SectionLinks();
  return true;
}

// Opens the topic with the line on top that stood there when it was left.
void OpenPlace(Viewer& viewer, const Place& place) {
  if (!OpenTopic(viewer, place.Code)) return;
  state::TopicBuffer& b = Buffer();
  int top = std::clamp(place.TopLine, b.SectionFirst, std::max(b.SectionFirst, b.SectionLast));
  if (top == b.TopLine) return;
  b.TopLine = top;
  DrawPage(viewer, true);
}

// Brings the line onto the page (to its top when atTop) and draws it.
void ShowLine(Viewer& viewer, int line, bool atTop = false) {
  Buffer().TopLine = TopLineShowing(line, atTop);
  DrawPage(viewer, true);
}

// Makes the match current, brings it onto the page and says which it is on row 25.
// Pre: match is one of the find's matches.
void ShowMatch(Viewer& viewer, int match, int step, bool wrapped) {
  viewer.Find.Current = match;
  ShowLine(viewer, viewer.Find.Matches[static_cast<size_t>(match)].Line);
  NoteOnBar(viewer.Bar, MatchNote(viewer.Find, step, wrapped));
}

// n and N.
void StepFind(Viewer& viewer, int step) {
  bool wrapped = false;
  int match = StepMatch(viewer.Find, Buffer().TopLine, step, wrapped);
  if (match < 0) {
    NoteOnBar(viewer.Bar, "Not found: " + viewer.Find.Shown);
    return;
  }
  ShowMatch(viewer, match, step, wrapped);
}

// / : asks for a text and goes to its first match from the top line shown; a miss keeps the
// find there was.
void AskAndFind(Viewer& viewer) {
  std::string text;
  if (!PromptOnBar("Find: ", text) || text.find_first_not_of(' ') == std::string::npos) return;
  ViewerFind find = MakeFind({FoldCase(text)}, text, false);
  if (find.Matches.empty()) {
    NoteOnBar(viewer.Bar, "Not found: " + text);
    return;
  }
  viewer.Find = find;
  StepFind(viewer, 1);
}

// Tab and Shift+Tab.
void SelectLink(Viewer& viewer, int step) {
  int link = StepLink(viewer.Links, viewer.Selected, Buffer().TopLine, step);
  if (link < 0) {
    NoteOnBar(viewer.Bar, "No \"See also\" name on this page");
    return;
  }
  viewer.Selected = link;
  DrawPage(viewer, true);
  const std::string& name = viewer.Links[static_cast<size_t>(link)].Name;
  NoteOnBar(viewer.Bar, "Enter opens " + name + "   Backspace comes back here");
}

// Enter: the selected link's subject; the place left is remembered.
void FollowLink(Viewer& viewer) {
  const ViewerLink* selected = SelectedLink(viewer);
  if (!selected) return;
  const std::string code = selected->Code;
  RememberPlace(Place{viewer.Code, Buffer().TopLine, false});
  viewer.GlossariesOpen = 0;
  OpenTopic(viewer, code);
}

// Backspace and Alt+Left: the subject read before, at the line where it was left.
void GoBack(Viewer& viewer) {
  Place place;
  if (!TakeLastPlace(place)) {
    NoteOnBar(viewer.Bar, "No subject read before this one");
    return;
  }
  if (place.LeftForGlossary && viewer.GlossariesOpen > 0) --viewer.GlossariesOpen;
  OpenPlace(viewer, place);
}

// F2: the glossary, over the topic shown.
void OpenGlossary(Viewer& viewer) {
  if (viewer.GlossariesOpen == 0) viewer.UnderGlossary = viewer.Code;
  ++viewer.GlossariesOpen;
  RememberPlace(Place{viewer.Code, Buffer().TopLine, true});
  OpenTopic(viewer, GlossaryCode);
}

// Esc in a glossary opened by F2: the topic it was opened over, read again from its first page.
void CloseGlossary(Viewer& viewer) {
  --viewer.GlossariesOpen;
  Place place;
  std::string code = viewer.GlossariesOpen > 0 ? std::string(GlossaryCode) : viewer.UnderGlossary;
  if (PeekLastPlace(place) && place.LeftForGlossary) {
    TakeLastPlace(place);
    code = place.Code;
  }
  OpenTopic(viewer, code);
}

// In the glossary, a character typed: the first term from the current one that begins with the
// characters typed so far.
void TypeAheadTo(Viewer& viewer, char ch) {
  if (ch == ' ' && (viewer.Typed.Text.empty() || viewer.Typed.Failed)) return;
  int line = TypeAheadTerm(viewer.Typed, ch, Buffer().TopLine);
  if (line == 0) {
    NoteOnBar(viewer.Bar, "No term begins with " + viewer.Typed.Text);
    return;
  }
  ShowLine(viewer, line, true);
  NoteOnBar(viewer.Bar, "Term: " + viewer.Typed.Text);
}

void ExportSection(Viewer& viewer) {
  const state::TopicBuffer& b = Buffer();
  std::vector<std::string> lines;
  for (int number = b.SectionFirst; number <= b.SectionLast; ++number) lines.emplace_back(b.Lines[number]);
  const Subject* subject = SubjectOfCode(viewer.Code);
  std::string name = subject ? subject->Name : std::string("glossary");
  NoteOnBar(viewer.Bar, frame::ExportLines(name, lines));
}

bool Typeable(uint8_t ch) { return ch >= ' ' && ch < 0x7F && ch != '/'; }

// An ordinary key (not Esc).
void ActOnCharacter(Viewer& viewer, uint8_t ch) {
  const bool findKey = viewer.Find.Active() && (ch == 'n' || ch == 'N');
  if (ViewerMode() == 'G' && !viewer.Find.Active() && Typeable(ch)) {
    TypeAheadTo(viewer, static_cast<char>(ch));
    return;
  }
  EndTypeAhead(viewer.Typed);
  if (ch == '/') AskAndFind(viewer);
  else if (ch == CtrlP) ExportSection(viewer);
  else if (findKey) StepFind(viewer, ch == 'n' ? 1 : -1);
  else if (ch == screen::KeyTab) SelectLink(viewer, 1);
  else if (ch == screen::KeyEnter) FollowLink(viewer);
  else if (ch == screen::KeyBackspace) GoBack(viewer);
}

// An extended key, by its scan code.
void ActOnScan(Viewer& viewer, uint8_t scan, uint8_t shift) {
  state::TopicBuffer& b = Buffer();
  EndTypeAhead(viewer.Typed);
  switch (scan) {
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
      frame::ShowMainHelp();
      frame::DrawViewerBar();
      DrawPage(viewer, false);
      break;
    case screen::scan::F3:
      if (ViewerMode() == 'M') {
        tools::RunCalculator();
        frame::DrawViewerBar();
        DrawPage(viewer, false);
      }
      break;
    case screen::scan::F2:
      OpenGlossary(viewer);
      break;
    case screen::scan::ShiftTab:
      SelectLink(viewer, -1);
      break;
    case screen::scan::Left:
      if (shift & screen::shift::Alt) GoBack(viewer);
      break;
    default:
      break;
  }
}

}  // namespace

bool ShowTopic(const std::string& code) { return ShowTopicAt(code, TopicStart{}); }

bool ShowTopicAt(const std::string& code, const TopicStart& start) {
  ForgetPlaces();
  Viewer viewer;
  if (!OpenTopic(viewer, code)) return false;
  if (!start.Texts.empty() || start.SectionLine > 0) {
    state::TopicBuffer& b = Buffer();
    int line = std::clamp(b.SectionFirst + start.SectionLine, b.SectionFirst, std::max(b.SectionFirst, b.SectionLast));
    viewer.Find = MakeFind(start.Texts, start.Shown, true);
    ShowLine(viewer, line, true);
    auto first = std::find_if(viewer.Find.Matches.begin(), viewer.Find.Matches.end(),
                              [&](const FindMatch& m) { return m.Line >= line; });
    if (first != viewer.Find.Matches.end()) {
      viewer.Find.Current = static_cast<int>(first - viewer.Find.Matches.begin());
      DrawPage(viewer, true);
      NoteOnBar(viewer.Bar, MatchNote(viewer.Find, 1, false));
    }
  }
  for (;;) {
    uint8_t ch = screen::ReadKeyChar();
    const uint8_t shift = screen::LastKeyShift();
    if (viewer.Bar.Held) GiveBackBar(viewer.Bar);
    state::TopicBuffer& b = Buffer();
    b.TopLine = std::clamp(b.TopLine, 1, state::MaxTopicLines - 10);
    if (ch == screen::KeyEsc) {
      EndTypeAhead(viewer.Typed);
      if (viewer.Find.Active() && !viewer.Find.Given) {
        // The first Esc after a find clears it; the marks of a search leave with the viewer.
        viewer.Find = ViewerFind{};
        DrawPage(viewer, true);
        continue;
      }
      if (viewer.GlossariesOpen == 0) break;
      CloseGlossary(viewer);
    } else if (ch != 0) {
      ActOnCharacter(viewer, ch);
    } else {
      ActOnScan(viewer, screen::ReadKeyChar(), shift);
    }
    if (viewer.Ended) {
      ForgetPlaces();
      return false;
    }
  }
  ForgetPlaces();
  frame::DrawMainScreen();
  screen::ShowCursor();
  screen::ClearWindow();
  return true;
}

}  // namespace topics
