// Finding text in the viewer: the prompt on row 25, the current match marked apart from the
// others and counted, n and N through every match and round the section, a miss, the Esc that
// clears a find; the glossary's type-ahead; Ctrl+P's export of the whole section.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/files.h"
#include "support/scoped_export_dir.h"
#include "support/session.h"
#include "topic_check.h"
#include "topics/key_table.h"
#include "topics/topic_viewer.h"
#include "topics/viewer_find.h"
#include "topics/viewer_marks.h"

using testing_support::Session;
namespace scan = screen::scan;
namespace fs = std::filesystem;

namespace {

constexpr uint8_t CtrlP = 0x10;

// A subject of 60 lines in which "Alpha" stands on lines 5, 30 and 50 (twice on 30).
std::vector<std::string> SubjectLines() {
  std::vector<std::string> lines = {"SS01"};
  for (int i = 1; i <= 60; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i == 5 || i == 50) line += " holds Alpha";
    if (i == 30) line += " alpha and ALPHA";
    lines.push_back(line);
  }
  lines.push_back("SS02");
  return lines;
}

// A glossary: a heading, then terms of A, B, H, M, P, Q, S, each with a continuation line.
std::vector<std::string> GlossaryLines() {
  std::vector<std::string> lines = {"SS01", "GLOSSARY OF TERMS", "Terms in order."};
  for (char letter : std::string("ABHMPQS"))
    for (int i = 1; i <= 4; ++i) {
      lines.push_back(std::string(1, letter) + "term" + std::to_string(i) + " - what it means");
      lines.push_back("    more of it");
    }
  lines.push_back("SS02");
  return lines;
}

struct Finder : Session {
  Finder() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    state::Image().TitlePending = false;
    WriteDataFile("BRIXB01", topic_tools::PackTopic(SubjectLines()));
    WriteDataFile("BRIXG01", topic_tools::PackTopic(GlossaryLines()));
  }
  testing_support::RunResult Show(const std::string& code) {
    return Run([&] { (void)topics::ShowTopic(code); });
  }
  testing_support::RunResult Glossary() {
    state::Image().Settings.ViewerMode = 'G';
    auto result = Run([&] { (void)topics::ShowTopic(topics::GlossaryCode); });
    state::Image().Settings.ViewerMode = 'M';
    return result;
  }
  Session& Find(const std::string& text) { return Char('/').Type(text).Enter(); }
  // The column of a text in a row of a checkpoint (1-based), 0 when absent.
  int ColumnOf(const std::string& checkpoint, int row, const std::string& text) {
    size_t at = Row(checkpoint, row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  // Every cell of the text at the column is in reverse video of the page's colours.
  bool Marked(const std::string& checkpoint, int column, int row, size_t length) {
    uint8_t normal = Attr(checkpoint, 1, row);
    uint8_t reversed = static_cast<uint8_t>(((normal & 0x07) << 4) | ((normal >> 4) & 0x07));
    return All(checkpoint, column, row, length, reversed);
  }
  // Every cell of the text is in the current match's look: bright white on a background that is
  // neither the page's nor that of the other matches.
  bool Current(const std::string& checkpoint, int column, int row, size_t length) {
    uint8_t normal = Attr(checkpoint, 1, row);
    uint8_t look = Attr(checkpoint, column, row);
    if ((look & 0x0F) != 0x0F || (look >> 4) == (normal >> 4) || (look >> 4) == (normal & 7))
      return false;
    return All(checkpoint, column, row, length, look);
  }
  bool All(const std::string& checkpoint, int column, int row, size_t length, uint8_t attr) {
    for (size_t i = 0; i < length; ++i)
      if (Attr(checkpoint, column + static_cast<int>(i), row) != attr) return false;
    return true;
  }
};

}  // namespace

TEST(ViewerFind, EachMatchInTurnMarkedApartAndCountedOnRow25) {
  Finder f;
  f.Char('/').Type("alp").Check("prompt").Type("ha").Enter().Check("found");
  f.Char('n').Check("second").Char('n').Check("third").Char('n').Check("fourth");
  f.Char('N').Check("back");
  f.Esc().Esc();
  auto result = f.Show("B010102");
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(f.RowText("prompt", 25), "Find: alp");
  // Line 5 is on the first page: the page stays, the match is the current one of four.
  EXPECT_EQ(f.RowText("found", 2), "  line 1");
  EXPECT_EQ(f.RowText("found", 6), "  line 5 holds Alpha");
  EXPECT_TRUE(f.Current("found", f.ColumnOf("found", 6, "Alpha"), 6, 5));
  EXPECT_FALSE(f.Marked("found", 3, 6, 4));  // "line" is not marked
  EXPECT_EQ(f.RowText("found", 25), "match 1 of 4");
  // n: line 30 comes to the top; its first match is current, its second marked as a match.
  EXPECT_EQ(f.RowText("second", 2), "  line 30 alpha and ALPHA");
  EXPECT_TRUE(f.Current("second", f.ColumnOf("second", 2, "alpha"), 2, 5));
  EXPECT_TRUE(f.Marked("second", f.ColumnOf("second", 2, "ALPHA"), 2, 5));
  EXPECT_EQ(f.RowText("second", 25), "match 2 of 4");
  // n again: the next match stands on the same line; the page stays and the mark moves.
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(f.RowText("third", row), f.RowText("second", row)) << row;
  EXPECT_TRUE(f.Marked("third", f.ColumnOf("third", 2, "alpha"), 2, 5));
  EXPECT_TRUE(f.Current("third", f.ColumnOf("third", 2, "ALPHA"), 2, 5));
  EXPECT_EQ(f.RowText("third", 25), "match 3 of 4");
  // Line 50 is on the page that shows line 30: the page stays.
  EXPECT_EQ(f.RowText("fourth", 2), "  line 30 alpha and ALPHA");
  EXPECT_TRUE(f.Current("fourth", f.ColumnOf("fourth", 22, "Alpha"), 22, 5));
  EXPECT_EQ(f.RowText("fourth", 25), "match 4 of 4");
  EXPECT_EQ(f.RowText("back", 25), "match 3 of 4");
  EXPECT_TRUE(f.Current("back", f.ColumnOf("back", 2, "ALPHA"), 2, 5));
}

TEST(ViewerFind, PastTheLastAndTheFirstMatchTheFindWrapsAndSaysSo) {
  Finder f;
  f.Find("alpha").Char('n').Char('n').Char('n').Check("last");
  f.Char('n').Check("wrapped to first").Char('N').Check("wrapped to last");
  f.Esc().Esc();
  f.Show("B010102");
  EXPECT_EQ(f.RowText("last", 25), "match 4 of 4");
  EXPECT_EQ(f.RowText("wrapped to first", 25), "match 1 of 4 - past the last match, back to the first");
  EXPECT_EQ(f.RowText("wrapped to first", 2), "  line 5 holds Alpha");
  EXPECT_TRUE(f.Current("wrapped to first", f.ColumnOf("wrapped to first", 2, "Alpha"), 2, 5));
  EXPECT_EQ(f.RowText("wrapped to last", 25), "match 4 of 4 - past the first match, back to the last");
  int row = 0;
  for (int r = 2; r <= 23; ++r)
    if (f.RowText("wrapped to last", r) == "  line 50 holds Alpha") row = r;
  ASSERT_NE(row, 0);
  EXPECT_TRUE(f.Current("wrapped to last", f.ColumnOf("wrapped to last", row, "Alpha"), row, 5));
}

TEST(ViewerFind, AMissSaysSoAndStaysPutAndAFindAboveThePageWraps) {
  Finder f;
  f.Press(scan::PgDn).Check("page");
  f.Find("nowhere").Check("miss").Char('x').Check("after");
  f.Find("line 5 ").Check("above").Esc();
  f.Show("B010102");
  EXPECT_EQ(f.RowText("miss", 25), "Not found: nowhere");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(f.Row("miss", row), f.Row("page", row)) << row;
  // The next key gives the bar back.
  EXPECT_EQ(f.Row("after", 25), f.Row("page", 25));
  // The find starts at the top line shown; line 5 lies above it, so the find wraps to it.
  EXPECT_EQ(f.RowText("above", 25), "match 1 of 1 - past the last match, back to the first");
  EXPECT_EQ(f.RowText("above", 2), "  line 5 holds Alpha");
}

TEST(ViewerFind, AfterScrollingNGoesOnFromThePageShown) {
  Finder f;
  // Line 5 is current; PgDn, PgDn shows lines 45 to 60, and n finds line 50, not line 30.
  f.Find("alpha").Press(scan::PgDn).Press(scan::PgDn).Char('n').Check("from page");
  f.Esc().Esc();
  f.Show("B010102");
  EXPECT_EQ(f.RowText("from page", 25), "match 4 of 4");
  EXPECT_EQ(f.RowText("from page", 2), "  line 45");
}

TEST(ViewerFind, EscLeavesThePromptThenClearsTheFindThenLeaves) {
  Finder f;
  f.Char('/').Type("abc").Esc().Check("left prompt");
  f.Find("alpha").Check("found").Esc().Check("cleared").Char('n').Check("n after clear").Esc();
  auto result = f.Show("B010102");
  EXPECT_TRUE(result.Returned);
  EXPECT_NE(f.RowText("left prompt", 25).find("Help-F1"), std::string::npos);
  EXPECT_EQ(f.RowText("left prompt", 2), "  line 1");
  int column = f.ColumnOf("found", 6, "Alpha");
  EXPECT_TRUE(f.Current("found", column, 6, 5));
  EXPECT_FALSE(f.Current("cleared", column, 6, 5));
  EXPECT_FALSE(f.Marked("cleared", column, 6, 5));
  EXPECT_EQ(f.RowText("cleared", 6), "  line 5 holds Alpha");
  EXPECT_NE(f.RowText("cleared", 25).find("Help-F1"), std::string::npos);
  // With no find, n does nothing in a subject.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.Row("n after clear", row), f.Row("cleared", row));
}

TEST(ViewerFind, StepsAndNotesAsPureFunctions) {
  // Matches on lines 10 (two), 40 and 70 of a long section; the page shows 22 lines from top.
  topics::ViewerFind find;
  find.Texts = {"x"};
  find.Matches = {{10, 0, 1}, {10, 5, 1}, {40, 0, 1}, {70, 0, 1}};
  struct Case {
    int Current, Top, Step, Expected;
    bool Wrapped;
  } cases[] = {
      {-1, 1, 1, 0, false},   // none current: the first on or below the page's top
      {-1, 11, 1, 2, false},  // the page starts below line 10
      {-1, 71, 1, 0, true},   // nothing below: round to the first
      {-1, 1, -1, 1, false},  // N with none current: the last on or above the page's bottom
      {-1, 41, -1, 2, false},
      {0, 1, 1, 1, false},    // the next on the same line
      {1, 1, 1, 2, false},    // the next below, off the page
      {3, 60, 1, 0, true},    // past the last
      {0, 1, -1, 3, true},    // past the first
      {0, 30, 1, 2, false},   // the current one has left the page: from the page
      {0, 30, -1, 2, false},  // N likewise: the last on or above the bottom (line 51)
  };
  for (const Case& c : cases) {
    find.Current = c.Current;
    bool wrapped = !c.Wrapped;
    EXPECT_EQ(topics::StepMatch(find, c.Top, c.Step, wrapped), c.Expected)
        << c.Current << " " << c.Top << " " << c.Step;
    EXPECT_EQ(wrapped, c.Wrapped) << c.Current << " " << c.Top << " " << c.Step;
  }
  find.Matches.clear();
  bool wrapped = true;
  EXPECT_EQ(topics::StepMatch(find, 1, 1, wrapped), -1);
}

TEST(ViewerFind, MarkLooksStandApartInEveryColourChoice) {
  for (int back = 0; back < 8; ++back)
    for (int text = 0; text < 16; ++text) {
      if ((text & 7) == back) continue;  // no text to read
      const uint8_t page = static_cast<uint8_t>(back << 4 | text);
      const uint8_t match = topics::MarkedAttr(page, topics::MarkLook::Match);
      const uint8_t current = topics::MarkedAttr(page, topics::MarkLook::CurrentMatch);
      const uint8_t link = topics::MarkedAttr(page, topics::MarkLook::SelectedLink);
      const std::string what = std::to_string(page);
      // Three backgrounds apart from the page's, or a foreground apart where they meet.
      EXPECT_NE(match >> 4, back) << what;
      EXPECT_NE(current >> 4, back) << what;
      EXPECT_NE(current >> 4, match >> 4) << what;
      EXPECT_NE(link >> 4, back) << what;
      EXPECT_NE(link >> 4, match >> 4) << what;
      EXPECT_NE(link, current) << what;
      // Bright only in the current match: on a monochrome screen it is the bold one.
      EXPECT_TRUE(current & 0x08) << what;
      EXPECT_FALSE(match & 0x08) << what;
      EXPECT_FALSE(link & 0x08) << what;
      EXPECT_NE(current & 0x0F, current >> 4) << what;
      EXPECT_NE(link & 0x0F, link >> 4) << what;
    }
}

TEST(ViewerFind, GlossaryTakesSeveralLettersAsTheIndexDoes) {
  Finder f;
  struct Step {
    const char* Typed;  // characters typed at this step
    const char* Top;    // the first row of text after them
    const char* Note;   // row 25
  };
  const Step steps[] = {
      {"b", "  Bterm1 - what it means", "Term: b"},
      {"TERM", "  Bterm1 - what it means", "Term: bTERM"},
      {"3", "  Bterm3 - what it means", "Term: bTERM3"},
      {"x", "  Bterm3 - what it means", "No term begins with bTERM3x"},
      {"m", "  Mterm1 - what it means", "Term: m"},  // after a miss, a new text
      {"term4", "  Mterm4 - what it means", "Term: mterm4"},
      {"q", "  Mterm4 - what it means", "No term begins with mterm4q"},
      {"q", "  Pterm2 - what it means", "Term: q"},  // the last page is full: Q stands lower
      {"x", "  Pterm2 - what it means", "No term begins with qx"},
      {"a", "  Aterm1 - what it means", "Term: a"},  // round the terms from the current one
  };
  int n = 0;
  for (const Step& s : steps) f.Type(s.Typed).Check("step " + std::to_string(n++));
  // A moving key ends the text: "s" after it starts anew.
  f.Press(scan::Down).Type("s").Check("after move");
  // An arrow key whose scan code is H's code (72) is the arrow, not the letter.
  f.Press(scan::Up).Check("up").Esc();
  auto result = f.Glossary();
  EXPECT_TRUE(result.Returned);
  n = 0;
  for (const Step& s : steps) {
    std::string name = "step " + std::to_string(n++);
    EXPECT_EQ(f.RowText(name, 2), s.Top) << name;
    EXPECT_EQ(f.RowText(name, 25), s.Note) << name;
  }
  EXPECT_EQ(f.RowText("after move", 25), "Term: s");
  EXPECT_EQ(f.RowText("up", 2), "      more of it");  // one line up from the last page
  EXPECT_EQ(f.RowText("up", 3), "  Pterm2 - what it means");
  EXPECT_NE(f.RowText("up", 25).find("Push Esc Key"), std::string::npos);
}

TEST(ViewerFind, InTheGlossaryLettersAreTheFindsKeysWhileAFindIsActive) {
  Finder f;
  f.Find("term3").Check("found");
  f.Char('n').Check("next").Char('H').Check("H ignored");
  f.Esc().Char('H').Check("H after clear").Char('n').Check("n types ahead").Esc();
  f.Glossary();
  EXPECT_EQ(f.RowText("found", 8), "  Aterm3 - what it means");
  EXPECT_TRUE(f.Current("found", 4, 8, 5));
  EXPECT_EQ(f.RowText("found", 25), "match 1 of 7");
  // Bterm3 is on the same page: the page stays and the next match is current.
  EXPECT_EQ(f.RowText("next", 2), "  GLOSSARY OF TERMS");
  EXPECT_EQ(f.RowText("next", 16), "  Bterm3 - what it means");
  EXPECT_TRUE(f.Current("next", 4, 16, 5));
  EXPECT_TRUE(f.Marked("next", 4, 8, 5));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(f.Row("H ignored", row), f.Row("next", row));
  EXPECT_EQ(f.RowText("H after clear", 2), "  Hterm1 - what it means");
  EXPECT_EQ(f.RowText("n types ahead", 25), "No term begins with Hn");
}

TEST(ViewerExport, CtrlPWritesTheWholeSectionAndSaysWhere) {
  Finder f;
  fs::path dir = f.Root / "exports";
  fs::create_directories(dir);
  testing_support::ScopedExportDir env(dir);
  f.Press(scan::PgDn).Check("before").Char(CtrlP).Check("exported").Press(scan::Down).Check("after").Esc();
  f.Show("B010102");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  std::string name = files[0].filename().string();
  // The subject's name (its first index entry) and the local time.
  EXPECT_EQ(name.rfind("brixley-accounting-function-", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("brixley-accounting-function-20261224-120000.txt").size()) << name;
  std::string expected;
  for (int i = 1; i <= 60; ++i) expected += SubjectLines()[i] + "\n";
  EXPECT_EQ(testing_support::ReadFile(files[0]), expected);
  std::string path = files[0].string();
  std::string note = "Written to " + path;
  if (note.size() > 79) note = "Written to ..." + path.substr(path.size() - (79 - 14));
  EXPECT_EQ(f.RowText("exported", 25), note);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(f.Row("exported", row), f.Row("before", row)) << row;
  EXPECT_NE(f.RowText("after", 25).find("Help-F1"), std::string::npos);
}

TEST(ViewerExport, TheGlossaryIsExportedUnderItsName) {
  Finder f;
  fs::path dir = f.Root / "exports";
  fs::create_directories(dir);
  testing_support::ScopedExportDir env(dir);
  f.Char(CtrlP).Check("exported").Esc();
  f.Glossary();
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    ++count;
    EXPECT_EQ(entry.path().filename().string().rfind("brixley-glossary-", 0), 0u);
    std::string text = testing_support::ReadFile(entry.path());
    EXPECT_EQ(text.rfind("GLOSSARY OF TERMS\nTerms in order.\nAterm1 - what it means\n", 0), 0u);
  }
  EXPECT_EQ(count, 1);
}

TEST(ViewerExport, AFailureIsReportedAndNothingIsLeft) {
  Finder f;
  testing_support::ScopedExportDir env(f.Root / "no such directory");
  f.Char(CtrlP).Check("failed").Esc();
  auto result = f.Show("B010102");
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(f.RowText("failed", 25).rfind("Not written: No such file or directory", 0), 0u)
      << f.RowText("failed", 25);
  EXPECT_FALSE(fs::exists(f.Root / "no such directory"));
}
