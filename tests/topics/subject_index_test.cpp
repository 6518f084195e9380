// The subject index: its bar, the list box, type-ahead and the keys it gives the main loop.
#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topics/subject_index.h"

using testing_support::Session;
namespace scan = screen::scan;

namespace {

struct Index : Session {
  Index() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
  }
  std::optional<uint32_t> Result;
  testing_support::RunResult Open() {
    return Run([this] { Result = topics::RunSubjectIndex(); });
  }
};

}  // namespace

TEST(SubjectIndex, BarBoxAndFirstPage) {
  Index s;
  s.Check("open").Enter();
  s.Open();
  EXPECT_EQ(s.RowText("open", 25),
            "     Enter the first few letters or use PgUp/Dn and ArrUp/Dn.   Exit - Esc.");
  EXPECT_EQ(s.Attr("open", 10, 25), 0x71);
  EXPECT_EQ(s.CharAt("open", 21, 2), 0xDA);
  EXPECT_EQ(s.CharAt("open", 59, 23), 0xD9);
  EXPECT_NE(s.Text("open", 21, 2, 39).find("SELECTION LIST"), std::string::npos);
  EXPECT_EQ(s.Text("open", 22, 3, 37), "     --- Make Your Selection ---     ");
  EXPECT_EQ(s.Text("open", 22, 4, 37), " Absorption vs Direct Cost           ");
  EXPECT_EQ(s.Text("open", 22, 22, 37), " Bond Issuing entries                ");  // entry 20
  ASSERT_TRUE(s.Result.has_value());
  EXPECT_EQ(*s.Result, 0u);  // Enter at once on the heading
}

TEST(SubjectIndex, TypingFindsEntriesAndEnterGivesTheirKeys) {
  struct Case {
    const char* typed;
    uint32_t key;
  } cases[] = {{"BAN", 37}, {"ban", 37}, {"rec", 71}, {"accounting r", 71}, {"T A", 3}};
  for (const Case& c : cases) {
    Index s;
    s.Type(c.typed).Enter();
    s.Open();
    ASSERT_TRUE(s.Result.has_value()) << c.typed;
    EXPECT_EQ(*s.Result, c.key) << c.typed;
  }
}

TEST(SubjectIndex, EscGivesNoKeyAndDrawsTheMainScreen) {
  Index s;
  s.Press(scan::PgDn).Press(scan::Down).Esc();
  s.Open();
  EXPECT_FALSE(s.Result.has_value());
  EXPECT_NE(s.RowText("", 25).find("Help-F1"), std::string::npos);
}

TEST(SubjectIndex, EnterGivesTheKeyOfTheCurrentEntryWhateverWasDrawnBefore) {
  Index s;
  // Far down and back, a search, one step up from " Bank Reconciliation": " Balance Sheet".
  s.Press(scan::End).Press(scan::PgUp).Press(scan::Home).Type("bank").Press(scan::Up).Enter();
  s.Open();
  ASSERT_TRUE(s.Result.has_value());
  EXPECT_EQ(*s.Result, 23u);
}
