// The viewer's links and history: every name of a "See also" list is a link; Tab and Shift+Tab
// select among those on the page, Enter opens the subject; Backspace and Alt+Left go back to the
// place left, 32 places deep; leaving the viewer forgets them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topic_check.h"
#include "topics/key_table.h"
#include "topics/see_also.h"
#include "topics/topic_viewer.h"
#include "topics/viewer_links.h"
#include "topics/viewer_marks.h"

using testing_support::Session;
namespace scan = screen::scan;

namespace {

constexpr uint8_t Tab = 9, Backspace = 8;

// Line i of section s reads "s<s> line <i>", except the lines given.
struct Section {
  int Length;
  std::vector<std::pair<int, std::string>> Lines;
};

// Sections 1 to 4 of BRIXB01 are the subjects of the index names "Accounting Function",
// "Accounting Equation", "T Accounts" and "Contra T Accounts".
std::vector<std::string> File(const std::vector<Section>& sections) {
  std::vector<std::string> lines;
  int s = 0;
  for (const Section& section : sections) {
    ++s;
    lines.push_back("SS0" + std::to_string(s));
    for (int i = 1; i <= section.Length; ++i) {
      std::string line = "s" + std::to_string(s) + " line " + std::to_string(i);
      for (const auto& [number, text] : section.Lines)
        if (number == i) line = text;
      lines.push_back(line);
    }
  }
  lines.push_back("SS0" + std::to_string(s + 1));
  return lines;
}

const std::vector<Section> Subjects = {
    {40,
     {{3, "See also: Accounting Equation; T Accounts"},
      {4, ""},
      {29, ""},
      {30, "See also: Contra T Accounts; No Such Subject; Accounting"},
      {31, "Equation"},
      {32, ""}}},
    {60, {{9, ""}, {10, "See also: Accounting Function"}, {11, ""}}},
    {25, {}},
    {25, {}},
};

struct Links : Session {
  Links() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    state::Image().TitlePending = false;
    WriteDataFile("BRIXB01", topic_tools::PackTopic(File(Subjects)));
    WriteDataFile("BRIXG01", topic_tools::PackTopic({"SS01", "GLOSSARY", "Aterm - a term", "SS02"}));
  }
  testing_support::RunResult Show(const std::string& code = "B010102") {
    return Run([&] { EXPECT_TRUE(topics::ShowTopic(code)); });
  }
  Links& ShiftTab() {
    Press(scan::ShiftTab, screen::shift::LeftShift);
    return *this;
  }
  Links& AltLeft() {
    Press(scan::Left, screen::shift::Alt);
    return *this;
  }
  // The cells of the text in the row all show the selected link's look.
  bool Selected(const std::string& checkpoint, int row, const std::string& text) {
    size_t at = Row(checkpoint, row).find(text);
    if (at == std::string::npos) return false;
    uint8_t look = topics::MarkedAttr(Attr(checkpoint, 1, row), topics::MarkLook::SelectedLink);
    for (size_t i = 0; i < text.size(); ++i)
      if (Attr(checkpoint, static_cast<int>(at + i) + 1, row) != look) return false;
    return true;
  }
  // No cell of rows 2 to 24 shows the selected link's look.
  bool NoneSelected(const std::string& checkpoint) {
    for (int row = 2; row <= 24; ++row) {
      uint8_t look = topics::MarkedAttr(Attr(checkpoint, 1, row), topics::MarkLook::SelectedLink);
      for (int column = 1; column <= 80; ++column)
        if (Attr(checkpoint, column, row) == look) return false;
    }
    return true;
  }
};

}  // namespace

TEST(ViewerLinks, TabAndShiftTabSelectAmongTheLinksOnThePageRoundIt) {
  Links l;
  l.Check("open").Char(Tab).Check("tab 1").Char(Tab).Check("tab 2").Char(Tab).Check("tab 3");
  l.ShiftTab().Check("shift tab").Esc();
  l.Show();
  EXPECT_TRUE(l.NoneSelected("open"));
  EXPECT_EQ(l.RowText("open", 4), "  See also: Accounting Equation; T Accounts");
  EXPECT_TRUE(l.Selected("tab 1", 4, "Accounting Equation"));
  EXPECT_FALSE(l.Selected("tab 1", 4, "T Accounts"));
  EXPECT_EQ(l.RowText("tab 1", 25), "Enter opens Accounting Equation   Backspace comes back here");
  EXPECT_TRUE(l.Selected("tab 2", 4, "T Accounts"));
  EXPECT_FALSE(l.Selected("tab 2", 4, "Accounting Equation"));
  EXPECT_TRUE(l.Selected("tab 3", 4, "Accounting Equation"));  // round the page
  EXPECT_TRUE(l.Selected("shift tab", 4, "T Accounts"));        // and back round it
  EXPECT_FALSE(l.Selected("shift tab", 4, "Accounting Equation"));
}

TEST(ViewerLinks, ANameOverTwoLinesIsOneLinkAndANameOfNoSubjectIsNone) {
  Links l;
  l.Press(scan::PgDn).Check("page 2").Char(Tab).Check("first").Char(Tab).Check("second");
  l.Char(Tab).Check("round").Esc();
  l.Show();
  l.Press(scan::PgDn);
  l.ShiftTab().Check("last").Esc();
  l.Show();
  // Lines 23 to 40 of the section: the list opens on line 30, row 9.
  EXPECT_EQ(l.RowText("page 2", 9), "  See also: Contra T Accounts; No Such Subject; Accounting");
  EXPECT_TRUE(l.Selected("first", 9, "Contra T Accounts"));
  EXPECT_TRUE(l.Selected("second", 9, "Accounting"));
  EXPECT_TRUE(l.Selected("second", 10, "Equation"));
  EXPECT_FALSE(l.Selected("second", 9, "No Such Subject"));
  EXPECT_EQ(l.RowText("second", 25), "Enter opens Accounting Equation   Backspace comes back here");
  EXPECT_TRUE(l.Selected("round", 9, "Contra T Accounts"));
  // Shift+Tab with nothing selected: the last link on the page (the list was left with Esc and
  // the viewer opened again: nothing is selected).
  EXPECT_TRUE(l.Selected("last", 10, "Equation"));
}

TEST(ViewerLinks, EnterOpensTheSubjectOfTheSelectedLinkOnly) {
  Links l;
  l.Enter().Check("enter alone").Char(Tab).Char(Tab).Enter().Check("opened").Esc();
  auto result = l.Show();
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(l.RowText("enter alone", 2), "  s1 line 1");
  EXPECT_TRUE(l.NoneSelected("enter alone"));
  // T Accounts is section 3.
  EXPECT_EQ(l.RowText("opened", 2), "  s3 line 1");
  EXPECT_NE(l.RowText("opened", 25).find("Help-F1"), std::string::npos);
  EXPECT_TRUE(l.NoneSelected("opened"));
}

TEST(ViewerLinks, APageWithoutLinksSaysSoAndScrollingDropsASelectionOffThePage) {
  Links l;
  l.Press(scan::Down).Press(scan::Down).Press(scan::Down).Char(Tab).Check("no link");
  l.Press(scan::Up).Char(Tab).Check("selected").Press(scan::Down).Check("scrolled");
  l.Enter().Check("enter after scroll").Esc();
  l.Show();
  EXPECT_EQ(l.RowText("no link", 25), "No \"See also\" name on this page");
  EXPECT_TRUE(l.Selected("selected", 2, "Accounting Equation"));
  EXPECT_TRUE(l.NoneSelected("scrolled"));
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(l.Row("enter after scroll", row), l.Row("scrolled", row)) << row;
}

TEST(ViewerHistory, BackspaceAndAltLeftGoBackToTheLineWhereTheSubjectWasLeft) {
  Links l;
  // From page 2 of section 1 to Contra T Accounts, back; then to Accounting Equation, scrolled,
  // on to Accounting Function (section 1 again), and back twice with Alt+Left and Backspace.
  l.Press(scan::PgDn).Char(Tab).Enter().Check("contra").Char(Backspace).Check("back 1");
  l.Char(Tab).Char(Tab).Enter().Press(scan::Down).Press(scan::Down).Char(Tab).Enter();
  l.Check("function");
  l.AltLeft().Check("back 2").Char(Backspace).Check("back 3");
  l.Char(Backspace).Check("nothing before").Esc();
  l.Show();
  EXPECT_EQ(l.RowText("contra", 2), "  s4 line 1");
  EXPECT_EQ(l.RowText("back 1", 2), "  s1 line 23");
  EXPECT_EQ(l.Row("back 1", 20).substr(0, 79), std::string(74, ' ') + "-End-");  // after line 40
  EXPECT_EQ(l.RowText("function", 2), "  s1 line 1");
  EXPECT_EQ(l.RowText("back 2", 2), "  s2 line 3");
  EXPECT_NE(l.RowText("back 2", 25).find("Help-F1"), std::string::npos);
  EXPECT_EQ(l.RowText("back 3", 2), "  s1 line 23");
  EXPECT_EQ(l.RowText("nothing before", 25), "No subject read before this one");
  EXPECT_EQ(l.RowText("nothing before", 2), "  s1 line 23");
}

TEST(ViewerHistory, KeepsTheLast32PlacesAndTheOldestFallsOff) {
  Links l;
  // 33 links followed between sections 1 and 2; the second place left is section 2 at line 6.
  l.Char(Tab).Enter();  // place 1: section 1, first page (falls off)
  for (int i = 0; i < 5; ++i) l.Press(scan::Down);
  l.Char(Tab).Enter();  // place 2: section 2 at line 6
  for (int follow = 3; follow <= 33; ++follow) l.Char(Tab).Enter();
  for (int back = 1; back <= 31; ++back) l.Char(Backspace);
  l.Check("31 back").Char(Backspace).Check("32 back").Char(Backspace).Check("33 back").Esc();
  l.Show();
  EXPECT_EQ(l.RowText("31 back", 2), "  s1 line 1");
  EXPECT_EQ(l.RowText("32 back", 2), "  s2 line 6");
  EXPECT_EQ(l.RowText("33 back", 25), "No subject read before this one");
  EXPECT_EQ(l.RowText("33 back", 2), "  s2 line 6");
}

TEST(ViewerHistory, LeavingTheViewerForgetsItAndItLivesInTheProgramImage) {
  Links l;
  l.Char(Tab).Enter().Check("followed").Esc();
  l.Show();
  EXPECT_EQ(l.RowText("followed", 2), "  s2 line 1");
  EXPECT_EQ(state::Image().History.Count, 0);
  l.Char(Backspace).Check("fresh").Esc();
  l.Show("B010203");
  EXPECT_EQ(l.RowText("fresh", 25), "No subject read before this one");
  // A place kept is part of the swapped image, as a copy of it shows.
  l.Char(Tab).Enter().Check("kept");
  auto result = l.Show();
  EXPECT_TRUE(result.ScriptEnded);
  state::ProgramImage copy = state::Image();
  EXPECT_EQ(copy.History.Count, 1);
  EXPECT_STREQ(copy.History.Places[0].Code, "B010102");
}

TEST(ViewerHistory, FromTheGlossaryBackspaceReturnsToTheLineAndEscToTheFirstPage) {
  Links l;
  l.Press(scan::PgDn).Press(scan::F2).Check("glossary").Char(Backspace).Check("back");
  l.Press(scan::F2).Esc().Check("esc").Char(Backspace).Check("no more").Esc();
  auto result = l.Show();
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(l.RowText("glossary", 2), "  GLOSSARY");
  EXPECT_NE(l.RowText("glossary", 25).find("Push Esc Key"), std::string::npos);
  EXPECT_EQ(l.RowText("back", 2), "  s1 line 23");
  EXPECT_NE(l.RowText("back", 25).find("Help-F1"), std::string::npos);
  EXPECT_EQ(l.RowText("esc", 2), "  s1 line 1");
  EXPECT_EQ(l.RowText("no more", 25), "No subject read before this one");
  EXPECT_EQ(state::Image().Settings.ViewerMode, 'M');
}

TEST(ViewerLinks, SectionLinksNameTheirSubjectsCodes) {
  Links l;
  l.Esc();
  l.Show();
  // The topic buffer still holds the section the viewer showed.
  std::vector<topics::ViewerLink> links = topics::SectionLinks();
  ASSERT_EQ(links.size(), 4u);
  struct Want {
    const char* Name;
    const char* Code;
    int Pieces;
  } wants[] = {{"Accounting Equation", "B010203", 1},
               {"T Accounts", "B010304", 1},
               {"Contra T Accounts", "B010405", 1},
               {"Accounting Equation", "B010203", 2}};
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(links[i].Name, wants[i].Name) << i;
    EXPECT_EQ(links[i].Code, wants[i].Code) << i;
    EXPECT_EQ(static_cast<int>(links[i].Pieces.size()), wants[i].Pieces) << i;
  }
  // The wrapped name's pieces: "Accounting" at the end of line 30, "Equation" at line 31's start.
  const int first = state::Image().Topic.SectionFirst;
  EXPECT_EQ(links[3].Pieces[0].Line, first + 29);
  EXPECT_EQ(links[3].Pieces[0].Column, 46);
  EXPECT_EQ(links[3].Pieces[1].Line, first + 30);
  EXPECT_EQ(links[3].Pieces[1].Column, 0);
}

TEST(SeeAlsoNames, NamesAndWhereTheyStandOnTheirLines) {
  struct Case {
    std::vector<std::string_view> Lines;
    std::vector<std::string> Names;
    std::vector<std::vector<topics::NamePiece>> Pieces;
    std::vector<int> ListLines;
  } cases[] = {
      {{"text", "See also: A b;  C ", "", "See also: D"},
       {"A b", "C", "D"},
       {{{1, 10, 3}}, {{1, 16, 1}}, {{3, 10, 1}}},
       {1, 1, 3}},
      // A name run on to the next line at a blank is one name of two pieces; the list runs to
      // the empty line, and "See also:" only opens a list in column 1.
      {{"See also: Posting To", "  Ledger; Work Sheet", "", " See also: X", "after"},
       {"Posting To Ledger", "Work Sheet"},
       {{{0, 10, 10}, {1, 2, 6}}, {{1, 10, 10}}},
       {0, 0}},
      // A semicolon at the end leaves an empty name; a list may end with the lines.
      {{"See also: A;"}, {"A", ""}, {{{0, 10, 1}}, {}}, {0, 0}},
      {{"See also:"}, {""}, {{}}, {0}},
      {{"no list here"}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<topics::SeeAlsoName> names = topics::SeeAlsoNames(c.Lines);
    ASSERT_EQ(names.size(), c.Names.size()) << c.Lines[0];
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(names[i].Name, c.Names[i]) << c.Lines[0] << " " << i;
      EXPECT_EQ(names[i].ListLine, c.ListLines[i]) << c.Lines[0] << " " << i;
      ASSERT_EQ(names[i].Pieces.size(), c.Pieces[i].size()) << c.Lines[0] << " " << i;
      for (size_t p = 0; p < names[i].Pieces.size(); ++p) {
        EXPECT_EQ(names[i].Pieces[p].Line, c.Pieces[i][p].Line) << c.Lines[0] << " " << i;
        EXPECT_EQ(names[i].Pieces[p].Column, c.Pieces[i][p].Column) << c.Lines[0] << " " << i;
        EXPECT_EQ(names[i].Pieces[p].Length, c.Pieces[i][p].Length) << c.Lines[0] << " " << i;
      }
    }
  }
  // Index names, without their sub-topic note, case and blanks aside; the heading is none.
  EXPECT_EQ(topics::IndexEntryNamed("chart  of ACCOUNTS")->Key, 8u);
  EXPECT_EQ(topics::IndexEntryNamed("Cash Basis vs. Accrual Basis")->Key, 17u);
  EXPECT_EQ(topics::IndexEntryNamed("Time Value of Money")->Key, 212u);
  EXPECT_EQ(topics::IndexEntryNamed("--- Make Your Selection ---"), nullptr);
  EXPECT_EQ(topics::IndexEntryNamed("Chart of Accounts (sub-topic)"), nullptr);
  EXPECT_EQ(topics::IndexEntryNamed(""), nullptr);
}
