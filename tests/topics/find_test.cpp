// Finding text in the viewer: the prompt on row 25, the line found and its matches in reverse
// video, n and N, a miss, the Esc that clears a find; the glossary's letters; Ctrl+P's export
// of the whole section.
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
    for (size_t i = 0; i < length; ++i)
      if (Attr(checkpoint, column + static_cast<int>(i), row) != reversed) return false;
    return true;
  }
};

}  // namespace

TEST(ViewerFind, PromptFindsFromTheTopLineAndMarksEveryMatch) {
  Finder f;
  f.Char('/').Type("alp").Check("prompt").Type("ha").Enter().Check("found");
  f.Char('n').Check("next").Char('n').Check("third").Char('N').Check("back");
  f.Esc().Esc();
  auto result = f.Show("B010102");
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(f.RowText("prompt", 25), "Find: alp");
  // Line 5 is on the first page: the page stays, the match is marked.
  EXPECT_EQ(f.RowText("found", 2), "  line 1");
  EXPECT_EQ(f.RowText("found", 6), "  line 5 holds Alpha");
  EXPECT_TRUE(f.Marked("found", f.ColumnOf("found", 6, "Alpha"), 6, 5));
  EXPECT_FALSE(f.Marked("found", 3, 6, 4));  // "line" is not marked
  EXPECT_NE(f.RowText("found", 25).find("Help-F1"), std::string::npos);  // the bar is back
  // n: line 30 comes to the top, both of its matches marked whatever their case.
  EXPECT_EQ(f.RowText("next", 2), "  line 30 alpha and ALPHA");
  EXPECT_TRUE(f.Marked("next", f.ColumnOf("next", 2, "alpha"), 2, 5));
  EXPECT_TRUE(f.Marked("next", f.ColumnOf("next", 2, "ALPHA"), 2, 5));
  // Line 50 is on the page that shows line 30: the page stays.
  EXPECT_EQ(f.RowText("third", 2), "  line 30 alpha and ALPHA");
  EXPECT_TRUE(f.Marked("third", f.ColumnOf("third", 22, "Alpha"), 22, 5));
  EXPECT_EQ(f.RowText("back", 2), "  line 30 alpha and ALPHA");
}

TEST(ViewerFind, AMissSaysSoAndStaysPut) {
  Finder f;
  f.Press(scan::PgDn).Check("page");
  f.Find("nowhere").Check("miss").Char('x').Check("after");
  f.Find("line 5 ").Check("above").Esc();
  f.Show("B010102");
  EXPECT_EQ(f.RowText("miss", 25), "Not found: nowhere");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(f.Row("miss", row), f.Row("page", row)) << row;
  // The next key gives the bar back.
  EXPECT_EQ(f.Row("after", 25), f.Row("page", 25));
  // The search starts at the top line shown: line 5 lies above it.
  EXPECT_EQ(f.RowText("above", 25), "Not found: line 5");
  EXPECT_EQ(f.RowText("above", 2), "  line 23");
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
  EXPECT_TRUE(f.Marked("found", column, 6, 5));
  EXPECT_FALSE(f.Marked("cleared", column, 6, 5));
  EXPECT_EQ(f.RowText("cleared", 6), "  line 5 holds Alpha");
  // With no find, n does nothing in a subject.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.Row("n after clear", row), f.Row("cleared", row));
}

TEST(ViewerFind, GlossaryLettersGoToTheirFirstTerm) {
  Finder f;
  struct Case {
    uint8_t Key;
    const char* Top;   // the first row of text after the key
    const char* Note;  // row 25, "" for the glossary's own bar
  };
  const Case cases[] = {
      {'H', "  Hterm1 - what it means", ""},
      {'m', "  Mterm1 - what it means", ""},
      {'P', "  Pterm1 - what it means", ""},
      {'Q', "  Pterm2 - what it means", ""},  // the last page is full: Q stands lower
      {'I', "  Mterm1 - what it means", "No term begins with I"},
      {'K', "  Mterm1 - what it means", "No term begins with K"},
      {'a', "  Aterm1 - what it means", ""},
  };
  for (const Case& c : cases) f.Char(c.Key).Check(std::string(1, static_cast<char>(c.Key)));
  // An arrow key whose scan code is H's code (72) is the arrow, not the letter.
  f.Char('S').Press(scan::Up).Check("up");
  f.Char('Z').Check("Z").Esc();
  auto result = f.Glossary();
  EXPECT_TRUE(result.Returned);
  for (const Case& c : cases) {
    std::string name(1, static_cast<char>(c.Key));
    EXPECT_EQ(f.RowText(name, 2), c.Top) << name;
    if (*c.Note) EXPECT_EQ(f.RowText(name, 25), c.Note) << name;
    else EXPECT_NE(f.RowText(name, 25).find("Push Esc Key"), std::string::npos) << name;
  }
  EXPECT_EQ(f.RowText("up", 2), "      more of it");  // one line up from the last page
  EXPECT_EQ(f.RowText("up", 3), "  Pterm2 - what it means");
  EXPECT_EQ(f.RowText("Z", 25), "No term begins with Z or a later letter");
}

TEST(ViewerFind, InTheGlossaryLettersAreTheFindsKeysWhileAFindIsActive) {
  Finder f;
  f.Find("term3").Check("found");
  f.Char('n').Check("next").Char('H').Check("H ignored");
  f.Esc().Char('H').Check("H after clear").Esc();
  f.Glossary();
  EXPECT_EQ(f.RowText("found", 8), "  Aterm3 - what it means");
  EXPECT_TRUE(f.Marked("found", 4, 8, 5));
  // Bterm3 is on the same page: the page stays and the next match is marked.
  EXPECT_EQ(f.RowText("next", 2), "  GLOSSARY OF TERMS");
  EXPECT_EQ(f.RowText("next", 16), "  Bterm3 - what it means");
  EXPECT_TRUE(f.Marked("next", 4, 16, 5));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.Row("H ignored", row), f.Row("next", row));
  EXPECT_EQ(f.RowText("H after clear", 2), "  Hterm1 - what it means");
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
