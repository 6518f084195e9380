// The topic viewer on the scripted console: reading a section, the page and its footer, the
// scroll keys and their delay, F1/F2/F3, the glossary's return, and the missing-file message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topic_check.h"
#include "topics/key_table.h"
#include "topics/topic_viewer.h"

using testing_support::Session;
namespace scan = screen::scan;

namespace {

// A file of sections of the given lengths; line i of section s reads "s<s> line <i>".
std::vector<std::string> Sections(std::initializer_list<int> lengths) {
  std::vector<std::string> lines;
  int s = 0;
  for (int length : lengths) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "SS%02d", ++s % 100);
    lines.push_back(marker);
    for (int i = 1; i <= length; ++i) lines.push_back("s" + std::to_string(s) + " line " + std::to_string(i));
  }
  char closing[16];
  std::snprintf(closing, sizeof closing, "SS%02d", (s + 1) % 100);
  lines.push_back(closing);
  return lines;
}

struct Viewer : Session {
  Viewer() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
    state::Image().TitlePending = false;
  }
  void File(const std::string& name, const std::vector<std::string>& lines) {
    WriteDataFile(name, topic_tools::PackTopic(lines));
  }
  testing_support::RunResult Show(const std::string& code) {
    return Run([&] { Going = topics::ShowTopic(code); });
  }
  bool Going = true;  // false: the viewer returned because the program is to end
};

const std::string More = std::string(73, ' ') + "-More-";
const std::string End = std::string(74, ' ') + "-End-";

}  // namespace

TEST(Viewer, ShortSectionShowsItsLinesThenEndAndIgnoresScrolling) {
  Viewer v;
  v.File("BRIXB01", Sections({10, 30}));
  v.Check("first").Press(scan::Down).Press(scan::PgDn).Press(scan::Up).Press(scan::PgUp).Check("after").Esc();
  auto result = v.Show("B010102");
  EXPECT_TRUE(result.Returned);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(v.RowText("first", i + 1), "  s1 line " + std::to_string(i));
  EXPECT_EQ(v.Row("first", 12).substr(0, 79), End);
  EXPECT_EQ(v.RowText("first", 13), "");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(v.Row("first", row), v.Row("after", row)) << row;
  EXPECT_EQ(v.Console.SleptMs(), 0);  // nothing scrolled, no scroll delay
}

TEST(Viewer, ThirtyLineSectionScrollsLineByLineAndByPage) {
  Viewer v;
  v.File("BRIXB01", Sections({3, 30}));
  v.Check("first");
  for (int i = 0; i < 7; ++i) v.Press(scan::Down);
  v.Check("down7").Press(scan::Down).Check("down8").Press(scan::Down).Check("down9");
  v.Press(scan::PgUp).Check("back").Press(scan::PgDn).Check("pgdn").Press(scan::Down).Check("stuck");
  v.Press(scan::PgUp).Check("pgup").Esc();
  v.Show("B010203");
  EXPECT_EQ(v.RowText("first", 2), "  s2 line 1");
  EXPECT_EQ(v.RowText("first", 23), "  s2 line 22");
  EXPECT_EQ(v.Row("first", 24).substr(0, 79), More);
  EXPECT_EQ(v.RowText("down7", 2), "  s2 line 8");
  EXPECT_EQ(v.Row("down7", 24).substr(0, 79), More);
  EXPECT_EQ(v.RowText("down8", 2), "  s2 line 9");
  EXPECT_EQ(v.RowText("down8", 23), "  s2 line 30");  // the last line in row 23
  EXPECT_EQ(v.Row("down8", 24).substr(0, 79), End);
  EXPECT_EQ(v.RowText("down9", 2), "  s2 line 9");  // Down does nothing any more
  EXPECT_EQ(v.RowText("back", 2), "  s2 line 1");
  EXPECT_EQ(v.RowText("pgdn", 2), "  s2 line 23");
  EXPECT_EQ(v.RowText("pgdn", 9), "  s2 line 30");
  EXPECT_EQ(v.Row("pgdn", 10).substr(0, 79), End);
  EXPECT_EQ(v.RowText("pgdn", 11), "");
  EXPECT_EQ(v.RowText("stuck", 2), "  s2 line 23");
  EXPECT_EQ(v.RowText("pgup", 2), "  s2 line 1");
  // Eight arrow scrolls paused ScrollRate (10 ms) each; the page keys do not pause.
  EXPECT_EQ(v.Console.SleptMs(), 8 * 10);
}

TEST(Viewer, TwentyThreeLinesShowMoreUntilOneDown) {
  Viewer v;
  v.File("BRIXB01", Sections({23}));
  v.Check("first").Press(scan::Down).Check("down").Esc();
  v.Show("B010102");
  EXPECT_EQ(v.Row("first", 24).substr(0, 79), More);
  EXPECT_EQ(v.RowText("down", 23), "  s1 line 23");
  EXPECT_EQ(v.Row("down", 24).substr(0, 79), End);
}

TEST(Viewer, LongLinesAreCutAndOnlyPositionsFiveToSeventyAreScrambled) {
  Viewer v;
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty.push_back(static_cast<char>('!' + i));
  std::vector<std::string> lines = Sections({22});
  lines[1] = eighty;
  v.File("BRIXB01", lines);
  // The packed file holds the scrambled line; positions 1-4 and 71-76 are stored as they are.
  std::string packed = v.ReadDataFile("BRIXB01");
  size_t at = packed.find("\r\n") + 2;
  EXPECT_EQ(packed.substr(at, 4), eighty.substr(0, 4));
  EXPECT_EQ(packed.substr(at + 70, 10), eighty.substr(70, 10));
  EXPECT_NE(packed.substr(at + 4, 66), eighty.substr(4, 66));
  v.Check("first").Esc();
  v.Show("B010102");
  EXPECT_EQ(v.Row("first", 2), "  " + eighty.substr(0, 76) + "  ");
}

TEST(Viewer, FunctionKeysInTheSubjectAndInTheGlossary) {
  Viewer v;
  v.File("BRIXB01", Sections({30}));
  v.File("BRIXG01", Sections({40}));
  v.Press(scan::PgDn).Press(scan::F1).Check("help").Char('x').Check("after help");
  v.Press(scan::F2).Check("glossary").Press(scan::F1).Check("glossary help").Char('x');
  v.Check("after glossary help").Press(scan::F3).Check("glossary keys");
  v.Esc().Check("back").Esc();
  auto result = v.Show("B010102");
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(v.CharAt("help", 3, 3), 0xB0);  // the shaded backdrop of the help frame
  EXPECT_NE(v.RowText("help", 4).find("HELP  SCREEN"), std::string::npos);
  // After help the page is drawn again without its footer.
  EXPECT_EQ(v.RowText("after help", 2), "  s1 line 23");
  EXPECT_EQ(v.RowText("after help", 10), "");
  EXPECT_NE(v.RowText("after help", 25).find("Calculator-F3"), std::string::npos);
  // The glossary: its own bar; F1 shows the help there too, and the page comes back without its
  // footer; F3 does nothing.
  EXPECT_EQ(v.RowText("glossary", 2), "  s1 line 1");
  EXPECT_EQ(v.RowText("glossary", 25), "                 To Return to Main Program - Push Esc Key");
  EXPECT_NE(v.RowText("glossary help", 4).find("HELP  SCREEN"), std::string::npos);
  for (const char* checkpoint : {"help", "glossary help"}) {
    EXPECT_NE(v.RowText(checkpoint, 24).find("/ Find"), std::string::npos) << checkpoint;
    EXPECT_NE(v.RowText(checkpoint, 25).find("Backspace Alt+Left Go back"), std::string::npos)
        << checkpoint;
  }
  EXPECT_EQ(v.RowText("after glossary help", 24), "");
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(v.Row("glossary", row), v.Row("after glossary help", row)) << row;
  EXPECT_EQ(v.Row("glossary", 25), v.Row("after glossary help", 25));
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(v.Row("after glossary help", row), v.Row("glossary keys", row)) << row;
  // Esc in the glossary reads the topic again from its first page.
  EXPECT_EQ(v.RowText("back", 2), "  s1 line 1");
  EXPECT_EQ(v.Row("back", 24).substr(0, 79), More);
  EXPECT_NE(v.RowText("back", 25).find("Calculator-F3"), std::string::npos);
  EXPECT_EQ(state::Image().Settings.ViewerMode, 'M');
}

TEST(Viewer, ThousandsOfGlossariesNeedAsManyEscapes) {
  Viewer v;
  v.File("BRIXB01", Sections({30}));
  v.File("BRIXG01", Sections({40}));
  for (int i = 0; i < 3000; ++i) v.Press(scan::F2);
  for (int i = 0; i < 3000; ++i) v.Esc();
  v.Check("topic").Esc();
  auto result = v.Show("B010102");
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(v.RowText("topic", 2), "  s1 line 1");
  EXPECT_EQ(v.Console.KeysLeft(), 0u);
}

TEST(Viewer, MissingOrDefectiveFilesEndTheProgramWithTheMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // empty: no file at all
  } cases[] = {
      {"missing", {}},
      {"no end marker", {"SS01", "a", "b"}},
      {"no start marker", {"SS02", "a", "SS03"}},
      {"markers out of order", {"SS02", "a", "SS01", "b"}},
  };
  for (const Case& c : cases) {
    Viewer v;
    if (!c.lines.empty()) v.File("BRIXB02", c.lines);
    auto result = v.Show("B020102");
    ASSERT_TRUE(result.Returned) << c.name;
    EXPECT_FALSE(v.Going) << c.name;  // the program is to end, at once
    EXPECT_EQ(v.RowText("", 2), "");
    EXPECT_EQ(v.RowText("", 3), "   The file (BRIXB02) that contains the information you have") << c.name;
    EXPECT_EQ(v.RowText("", 4), "   selected is in the wrong subdirectory, missing, or defective.");
    EXPECT_EQ(v.RowText("", 5), "   All files for Brixley need to be in the same sub-");
    EXPECT_EQ(v.RowText("", 6), "   directory as brixl.exe and as originally installed.");
    // The 38 blanks after the fourth line run past column 80 onto the next row.
    EXPECT_EQ(v.RowText("", 7), "");
    EXPECT_EQ(v.RowText("", 8), "");
    EXPECT_EQ(v.RowText("", 9), "   Program has been aborted.  You may need to reload");
    EXPECT_EQ(v.RowText("", 10), "   Brixley.");
  }
}

TEST(Viewer, AFileLongerThan660LinesKeepsItsFirst660) {
  Viewer v;
  std::vector<std::string> lines = Sections({700});
  v.File("BRIXB01", lines);
  // The closing marker lies beyond line 660: the section is defective.
  EXPECT_TRUE(v.Show("B010102").Returned);
  EXPECT_FALSE(v.Going);
  Viewer w;
  std::vector<std::string> fits = Sections({600});
  for (int i = 0; i < 100; ++i) fits.push_back("after the closing marker");
  w.File("BRIXB01", fits);
  w.Check("first").Esc();
  EXPECT_TRUE(w.Show("B010102").Returned);
  EXPECT_EQ(state::Image().Topic.LineCount, 660);
}

TEST(Viewer, LfAloneAndTheDosEndOfFileAreRead) {
  Viewer v;
  std::string text;
  for (const std::string& line : Sections({22})) text += line + "\n";
  v.WriteDataFile("BRIXB01", text + "\x1A" "garbage");
  v.Check("first").Esc();
  EXPECT_TRUE(v.Show("B010102").Returned);
  EXPECT_EQ(state::Image().Topic.LineCount, 24);
}

TEST(KeyTable, CodesFollowTheFileAndSectionOrder) {
  struct Case {
    uint32_t key;
    const char* code;
  } cases[] = {{1, "B010102"}, {3, "B010304"}, {9, "B010910"}, {214, "T050203"}, {223, "N070203"},
               {231, "N030405"}, {0x10009, "B010910"}, {38, "B050102"}, {62, "B050304"},
               {148, "T090102"}};
  for (const Case& c : cases) EXPECT_EQ(topics::TopicCodeForKey(c.key).value_or("none"), c.code);
  for (uint32_t key : {0u, 149u, 230u, 234u, 235u, 236u, 1000u}) EXPECT_FALSE(topics::TopicCodeForKey(key));
}
