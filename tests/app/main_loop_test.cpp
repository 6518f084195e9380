// The topic menu as built from its table, and the main loop: choices, command keys, the index,
// and the ends of the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "app/main_loop.h"
#include "app/startup.h"
#include "screen/key_commands.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topic_check.h"
#include "topics/key_table.h"
#include "topics/subject_index_table.h"
#include "topics/topic_menu.h"
#include "topics/topic_menu_tree.h"

using testing_support::Session;
namespace scan = screen::scan;

namespace {

// Standard operation on a DOS root with the shipped settings and a few topic files.
struct MainLoop : Session {
  MainLoop() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    state::Image().StandardOperation = true;
    std::vector<std::string> lines;
    for (int s = 1; s <= 10; ++s) {
      char marker[16];
      std::snprintf(marker, sizeof marker, "SS%02d", s);
      lines.push_back(marker);
      for (int i = 1; i <= 25; ++i) lines.push_back("section " + std::to_string(s) + " line " + std::to_string(i));
    }
    lines.push_back("SS11");
    WriteDataFile("BRIXB01", topic_tools::PackTopic(lines));
    WriteDataFile("BRIXN07", topic_tools::PackTopic(lines));
    WriteDataFile("BRIXG01", topic_tools::PackTopic({"SS01", "glossary line", "SS02"}));
  }
  testing_support::RunResult Start() { return Run(app::RunMainLoop); }
};

const char* MainLegend =
    "   Help-F1    Glossary-F2    Calcu-F3    Calen-F4    Utilities-F5    Exit-Esc";

}  // namespace

TEST(TopicMenuTable, EverySubjectKeyIsInTheKeyTableOnceAndTheRestOpenNothing) {
  std::set<int> tableKeys;
  int count = 0;
  for (const topics::TopicFileKeys& file : topics::KeyTable)
    for (int i = 0; i < file.Count; ++i) {
      tableKeys.insert(file.Keys[i]);
      ++count;
    }
  EXPECT_EQ(count, 218);
  EXPECT_EQ(tableKeys.size(), 218u);
  EXPECT_EQ(std::size(topics::KeyTable), 43u);
  // The eleven subjects added after the first 207 took the first free numbers.
  for (int key : {38, 55, 62, 79, 89, 114, 122, 131, 140, 141, 148}) EXPECT_TRUE(tableKeys.count(key)) << key;
  const std::set<int> opensNothing = {0,   149, 150, 155, 156, 161, 162, 163, 164,
                                      167, 171, 207, 228, 229, 232, 234};
  std::set<int> leafKeys;
  for (const topics::TopicMenuRow& row : topics::TopicMenuTree) {
    if (row.Opens.Column != 0) continue;  // opens a level: its key never reaches the loop
    int key = static_cast<int>(row.Key);
    EXPECT_TRUE(tableKeys.count(key) || opensNothing.count(key) || key == 230 || key == 235)
        << row.Text;
    if (key != 0) {
      EXPECT_TRUE(leafKeys.insert(key).second) << "twice: " << row.Text;
    }
  }
  for (int key : tableKeys) EXPECT_TRUE(leafKeys.count(key)) << "no menu item for key " << key;
  int levels = 0;
  for (const topics::TopicMenuRow& row : topics::TopicMenuTree) levels += row.Opens.Column != 0;
  EXPECT_EQ(levels, 22);
}

// Every vertical level's box stands between screen rows 3 and 23, and no two items of a level
// share a select letter.
TEST(TopicMenuTable, EachLevelFitsTheScreenAndKeepsItsLettersApart) {
  const int count = topics::TopicMenuItemCount;
  for (int opener = 0; opener < count; ++opener) {
    const topics::TopicMenuRow& open = topics::TopicMenuTree[opener];
    if (open.Opens.Column == 0) continue;  // opens no level
    int depth = open.Depth + 1, lastRow = 0;
    std::set<char> letters;
    for (int i = opener + 1; i < count && topics::TopicMenuTree[i].Depth >= depth; ++i) {
      const topics::TopicMenuRow& item = topics::TopicMenuTree[i];
      if (item.Depth != depth) continue;
      lastRow = std::max(lastRow, item.Position);
      if (item.Select == 0) continue;
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item.Text[item.Select - 1])));
      EXPECT_TRUE(letters.insert(letter).second) << open.Text << ": " << item.Text;
    }
    EXPECT_GE(open.Opens.Row, 3) << open.Text;
    EXPECT_LE(open.Opens.Row + lastRow + 1, 23) << open.Text;
  }
}

TEST(TopicMenuTable, IndexKeysLeadToSubjects) {
  std::set<int> subjects;
  for (int i = 1; i < topics::SubjectIndexCount; ++i) {
    uint32_t key = topics::SubjectIndex[i].Key;
    EXPECT_TRUE(topics::TopicCodeForKey(key).has_value()) << topics::SubjectIndex[i].Text;
    subjects.insert(static_cast<int>(key));
    EXPECT_EQ(topics::SubjectIndex[i].Text[0], ' ');
    EXPECT_LE(std::strlen(topics::SubjectIndex[i].Text), 37u);
  }
  // Every subject has an index name, so that a "See also" list can name any of them.
  EXPECT_EQ(subjects.size(), 218u);
  for (int key : {192, 212, 223, 227}) EXPECT_TRUE(subjects.count(key));
}

TEST(MainLoop, TheRequestFromEndToEnd) {
  MainLoop s;
  // "Basic", then "Accounting cycle      >", then "3. Trial balance".
  s.Check("main").Type("b").Check("basic").Type("a").Check("cycle").Type("3").Check("topic");
  s.Esc().Check("back").Enter().Check("reopened").Esc().Esc();
  auto result = s.Start();
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.RowText("main", 25), MainLegend);
  EXPECT_EQ(s.RowText("main", 23), "                           Brixley Plus");
  // The bar: "indeX" at column 2, "Basic" at 9, ... in a box from row 2.
  EXPECT_EQ(s.Text("main", 2, 3, 5), "indeX");
  EXPECT_EQ(s.Text("main", 9, 3, 5), "Basic");
  EXPECT_EQ(s.Text("main", 77, 3, 3), "mNg");
  EXPECT_EQ(s.CharAt("main", 1, 2), 0xDA);
  EXPECT_EQ(s.RowText("main", 1), "Subject Selection Listed Alphabetically");
  EXPECT_EQ(s.RowText("basic", 1), "Definitions, Accounting Formula, T Accounts, Transactions");
  EXPECT_NE(s.Text("basic", 7, 5, 30).find("accounting Basics     >"), std::string::npos);
  EXPECT_NE(s.Text("cycle", 31, 11, 40).find("3. Trial balance"), std::string::npos);
  // Key 9 gives B010910: section 9 of BRIXB01 in the viewer.
  EXPECT_EQ(s.RowText("topic", 2), "  section 9 line 1");
  EXPECT_EQ(s.RowText("topic", 23), "  section 9 line 22");
  EXPECT_EQ(s.Row("topic", 24).substr(0, 79), std::string(73, ' ') + "-More-");
  EXPECT_NE(s.RowText("topic", 25).find("Calculator-F3"), std::string::npos);
  // Esc in the viewer: the main screen again with the bar; the levels keep their current items.
  EXPECT_EQ(s.RowText("back", 25), MainLegend);
  EXPECT_EQ(s.RowText("back", 23).find("Brixley Plus"), std::string::npos);
  EXPECT_EQ(s.Text("back", 9, 3, 5), "Basic");
  EXPECT_EQ(s.RowText("back", 1).substr(0, 16), "Basic Accounting");
  EXPECT_EQ(s.RowText("reopened", 1), "From Journal to Closing and Reversing Entries");
}

TEST(MainLoop, EscOnALowerLevelOnlyClosesItAndOnTheBarEndsTheLoop) {
  MainLoop s;
  s.Type("b").Esc().Check("bar").Esc();
  auto result = s.Start();
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.Console.KeysLeft(), 0u);
  EXPECT_EQ(s.Text("bar", 7, 5, 20).find("accounting"), std::string::npos);
  EXPECT_EQ(s.Text("bar", 9, 3, 5), "Basic");
  // The loop leaves the whole screen cleared.
  EXPECT_EQ(s.RowText("", 3), "");
}

TEST(MainLoop, HeadingsAndUnusedKeysShowNothing) {
  MainLoop s;
  // "oTher": its first item is the heading "Investments:" or similar key-0 item; Enter on it.
  s.Type("t").Check("other").Enter().Check("after").Esc().Esc();
  auto result = s.Start();
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.RowText("after", 25), s.RowText("other", 25));
}

TEST(MainLoop, ControllersFunctionsShowsSectionTwoOfN07) {
  MainLoop s;
  // Open "mNg" and walk down its level to "Controller's functions".
  int index = 0, target = -1;
  bool inManagement = false;
  for (const topics::TopicMenuRow& item : topics::TopicMenuTree) {
    if (item.Depth == 0) inManagement = std::string(item.Text) == "mNg";
    if (!inManagement || item.Depth != 1) continue;
    if (std::string(item.Text).find("Controller") != std::string::npos) target = index;
    ++index;
  }
  ASSERT_GE(target, 0);
  s.Type("n");
  for (int i = 0; i < target; ++i) s.Press(scan::Down);
  s.Enter().Check("topic").Esc().Esc();
  s.Start();
  EXPECT_EQ(s.RowText("topic", 2), "  section 2 line 1");
}

TEST(MainLoop, CommandKeys) {
  MainLoop s;
  s.Press(scan::F2).Check("glossary").Esc().Check("after glossary");
  s.Press(scan::F1).Check("help").Char('x').Check("after help");
  s.Press(scan::F9).Check("about").Char('x');
  s.Press(scan::F5).Check("utility").Esc().Check("after utility");
  s.Press(scan::F6).Press(scan::F10).Check("ignored").Esc();
  auto result = s.Start();
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.RowText("glossary", 2), "  glossary line");
  EXPECT_EQ(s.RowText("glossary", 25), "                 To Return to Main Program - Push Esc Key");
  EXPECT_EQ(s.RowText("after glossary", 25), MainLegend);  // ViewerMode back to 'M'
  EXPECT_NE(s.RowText("help", 4).find("HELP  SCREEN"), std::string::npos);
  EXPECT_NE(s.RowText("help", 24).find("Tab Shift+Tab"), std::string::npos);  // the reader's keys
  EXPECT_NE(s.RowText("help", 25).find("Ctrl+P"), std::string::npos);
  EXPECT_EQ(s.RowText("after help", 25), MainLegend);
  EXPECT_NE(s.RowText("about", 8).find("BRIXLEY"), std::string::npos);
  EXPECT_EQ(s.RowText("utility", 25), "         Brixley Utility");
  // The utility's Esc does not end the main loop.
  EXPECT_EQ(s.RowText("after utility", 25), MainLegend);
  EXPECT_EQ(s.RowText("ignored", 25), MainLegend);
  EXPECT_EQ(s.Console.KeysLeft(), 0u);
  // Leaving the utility wrote the settings file again.
  EXPECT_EQ(s.ReadDataFile("brixopts.r"), std::string("\x01\x04\x01\x0e\x0a\x02\x01", 7));
}

TEST(MainLoop, MissingTopicFileEndsTheProgram) {
  {
    // The main loop returns at once, the message on the screen.
    MainLoop s;
    s.Type("r");  // Rev/AR: BRIXR01 is not in this DOS root
    s.Enter();
    bool going = true;
    auto result = s.Run([&] { going = app::RunMainLoop(); });
    EXPECT_TRUE(result.Returned);
    EXPECT_FALSE(going);
    EXPECT_EQ(s.RowText("", 3), "   The file (BRIXR01) that contains the information you have");
    EXPECT_EQ(s.Console.KeysLeft(), 0u);
  }
  // Standard operation then ends the program with the message kept: an abort, a failure.
  MainLoop s;
  s.Type("r").Enter().Esc();
  app::StartLinks links;
  links.End = testing_support::ThrowProgramEnded;
  auto result = s.Run([&] { app::StartUp({"/S"}, links); });
  ASSERT_TRUE(result.Ended);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(s.RowText("", 3), "   The file (BRIXR01) that contains the information you have");
  EXPECT_EQ(s.Console.KeysLeft(), 1u);  // the Esc after it was never read
}
