// The investment form's entry through a scripted session: what each field accepts and refuses,
// the refusal's message, colours and tone, the keys of the entry (Backspace, F1, Left arrow, the
// ten-character entry), the lives that decide how many cash flows are asked for, and the change
// pass with its kept entries, changed lives and the residual value.
#include <gtest/gtest.h>

#include <vector>

#include "investment_fixture.h"
#include "screen/keyboard.h"
#include "tools/investment.h"
#include "tools/investment_form.h"

using investment_testing::FieldPlace;
using investment_testing::InvestmentSession;
using investment_testing::Overlay;
using investment_testing::Record;
namespace scan = screen::scan;
namespace it = investment_testing;

namespace {

constexpr uint8_t WhiteOnBlue = 0x1F, BlackOnCyan = 0x30, BlackOnRed = 0x40;

// Entries that every field takes, field 1 first; a life of 5.
const std::vector<std::string> Good = {"Plant", "10000", "5", "10", "0", "0", "5",
                                       "3000", "3000", "3000", "3000", "3000"};

void TypeGoodUpTo(InvestmentSession& s, int field) {
  for (int f = 1; f < field; ++f) s.Entry(Good[static_cast<size_t>(f - 1)]);
}

}  // namespace

TEST(InvestmentForm, EachFieldAcceptsOrRefusesItsEntry) {
  struct Case {
    int Field;
    const char* Typed;
    const char* Shown;  // the field's text afterwards, or the message of the refusal
    bool Accepted;
  } cases[] = {
      {1, "", "-", true},             {1, "Big press", "Big pres", true},
      {2, "", " Error ", false},      {2, "0", " Error ", false},           {2, "-5000", " Error ", false},
      {2, "99999999", "99999999", true}, {2, "1", "1", true},            {2, "$500", " Error ", false},
      {2, "  750 ", "750", true},      {2, "+12345678", "+12345678", true}, {2, "000000001", "000000001", true},
      {2, "1e4", " Error ", false},
      // Nine characters are the most a field keeps; a longer entry is refused, never cut.
      {2, "100000000", " Error ", false}, {2, "9999999999", " Error ", false}, {2, "+0000099999", " Error ", false},
      {3, "", "2 to 20 ", false},     {3, "3.5", "2 to 20 ", false},       {3, "1", "2 to 20 ", false},
      {3, "21", "2 to 20 ", false},   {3, "2", "2", true},                 {3, "20", "20", true},
      {3, "0000000020", "2 to 20 ", false}, {3, "000000020", "000000020", true},
      {4, "", "1 to 20 ", false},     {4, "21", "1 to 20 ", false},        {4, "0", "1 to 20 ", false},
      {4, "12.5", "1 to 20 ", false}, {4, "1", "1", true},                 {4, "20", "20", true},
      {4, "0000000010", "1 to 20 ", false},
      {5, "", "0", true},             {5, "81", "0 to 80", false},         {5, "-1", "0 to 80", false},
      {5, "80", "80", true},          {5, "12.5", "12.5", true},           {5, "80.5", "0 to 80", false},
      {5, "9E37", "0 to 80", false},  {5, "abc", "abc", true},             {5, "0000000010", "0 to 80", false},
      {6, "", "0", true},             {6, "2500", "2500", true},           {6, "abc", "abc", true},
      {6, "500 ", "500 ", true},      {6, "-9.9E7", "-9.9E7", true},       {6, "9E37", " Error ", false},
      {6, "1.1E8", " Error ", false}, {6, "-12345678", "-12345678", true}, {6, "abcdefghij", " Error ", false},
      {7, "", " Error ", false},      {7, "4", " Error ", false},          {7, "259", " Error ", false},
      {7, "3", "3", true},            {7, "20", "20", true},               {7, "7.0", " Error ", false},
      {7, "0000000005", " Error ", false},
      {8, "", " Error ", false},      {8, "-5000", "-5000", true},         {8, "$500", " Error ", false},
      {8, "word", " Error ", false},  {8, "45.05", "45.05", true},          {8, "1,000", "1,000", true},
      {8, "99999999", "99999999", true}, {8, "9E37", " Error ", false},    {8, "-9.9E7", "-9.9E7", true},
      {8, " 12 ", "12", true},        {8, "-", "-", true},
      {8, "-12345678", "-12345678", true}, {8, "-99999999", "-99999999", true}, {8, "-123456789", " Error ", false},
      {8, "  -1234567 ", "-1234567", true},
  };
  for (const Case& k : cases) {
    InvestmentSession s;
    TypeGoodUpTo(s, k.Field);
    s.Type(k.Typed).Enter().Check("after").Esc();
    auto result = s.Run(tools::RunInvestmentAnalysis);
    ASSERT_TRUE(result.Returned) << k.Field << " " << k.Typed;
    const it::Place p = FieldPlace(k.Field);
    const std::string label = std::to_string(k.Field) + " \"" + k.Typed + "\"";
    if (k.Accepted) {
      EXPECT_TRUE(s.Console.Tones().empty()) << label;
      EXPECT_EQ(s.Text("after", p.Column, p.Row, 9), Overlay(k.Shown, {}).substr(0, 9)) << label;
      EXPECT_EQ(s.Attr("after", p.Column, p.Row), WhiteOnBlue) << label;
      EXPECT_EQ(Record().CurrentField, k.Field + 1) << label;
      EXPECT_STREQ(Record().FieldText[k.Field], k.Shown) << label;
    } else {
      ASSERT_EQ(s.Console.Tones().size(), 1u) << label;
      EXPECT_EQ(s.Console.Tones()[0].Hertz, 220) << label;
      EXPECT_EQ(s.Console.Tones()[0].DurationMs, 600) << label;
      ASSERT_EQ(s.Console.Sleeps().size(), 1u) << label;
      const terminal::Frame& shown = s.Console.Sleeps()[0].Frame;
      const std::string message = k.Shown;
      EXPECT_EQ(testing_support::FrameText(shown, p.Column, p.Row, static_cast<int>(message.size())), message) << label;
      EXPECT_EQ(shown.Cells[p.Row - 1][p.Column - 1].Attr, BlackOnRed) << label;
      // Then the window is cleared on cyan and the field asked for again, its text unchanged.
      EXPECT_EQ(s.Text("after", p.Column, p.Row, 9), std::string(9, ' ')) << label;
      EXPECT_EQ(s.Attr("after", p.Column + 8, p.Row), BlackOnCyan) << label;
      EXPECT_EQ(Record().CurrentField, k.Field) << label;
      EXPECT_STREQ(Record().FieldText[k.Field], "") << label;
      EXPECT_EQ(Record().EditLength, 0) << label;
    }
  }
}

TEST(InvestmentForm, AcceptRulesOnTheRecord) {
  struct Case {
    int Field;
    const char* Stored;
    bool ChangeMode;
    const char* Typed;
    bool Accepted;
    const char* After;
  } cases[] = {
      {1, "Plant", true, "", true, "Plant"},    {1, "Plant", false, "", true, "-"},
      {1, "Plant", true, "Mill", true, "Mill"}, {2, "10000", true, "", true, "10000"},
      {2, "10000", false, "", true, "10000"},   {2, "10000", true, "0", false, "10000"},
      {3, "5", true, "", true, "5"},            {4, "10", true, "", true, "10"},
      {5, "25", true, "", true, "25"},          {5, "", true, "", true, ""},
      {6, "2500", true, "", true, "2500"},      {6, "2500", false, "", true, "2500"},
      {6, "", true, "", true, "0"},             {7, "5", true, "", true, "5"},
      {7, "5", true, "15", true, "15"},         {9, "3000", true, "", true, "3000"},
      {9, "3000", true, "$1", false, "3000"},   {9, "45.05", true, "", true, "45.05"},
  };
  for (const Case& k : cases) {
    state::InvestmentCase c{};
    c.CurrentField = k.Field;
    c.ChangeMode = k.ChangeMode;
    c.LifeYears = 8;
    state::SetFieldText(c, k.Field, k.Stored);
    EXPECT_EQ(tools::AcceptEntry(c, k.Typed), k.Accepted) << k.Field << " " << k.Typed;
    EXPECT_STREQ(c.FieldText[k.Field], k.After) << k.Field << " " << k.Typed;
  }
  // The readings taken on entry.
  state::InvestmentCase c{};
  c.CurrentField = 3;
  ASSERT_TRUE(tools::AcceptEntry(c, " 12"));
  EXPECT_EQ(c.LifeYears, 12);
  ASSERT_FALSE(tools::AcceptEntry(c, "25"));
  EXPECT_EQ(c.LifeYears, 12);  // a refused life leaves the last one
  c.CurrentField = 7;
  ASSERT_TRUE(tools::AcceptEntry(c, "10"));
  EXPECT_EQ(c.DepreciationClass, 10);
  // An entry longer than its field is refused whole; one that fits is read and stored whole.
  c.CurrentField = 2;
  ASSERT_FALSE(tools::AcceptEntry(c, "+0000012345"));
  EXPECT_STREQ(c.FieldText[2], "");
  ASSERT_TRUE(tools::AcceptEntry(c, "+00012345"));
  EXPECT_EQ(c.Amount, 12345);
  EXPECT_STREQ(c.FieldText[2], "+00012345");
  // The name keeps its first eight characters.
  c.CurrentField = 1;
  ASSERT_TRUE(tools::AcceptEntry(c, "Big press 2"));
  EXPECT_STREQ(c.FieldText[1], "Big pres");
}

TEST(InvestmentForm, BackspaceErasesTheWholeEntry) {
  InvestmentSession s;
  s.Type("Oak").Check("typed").Char(screen::KeyBackspace).Check("erased").Type("Elm").Enter().Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Text("typed", 20, 2, 9), "Oak      ");
  EXPECT_EQ(s.Text("erased", 20, 2, 9), std::string(9, ' '));
  EXPECT_EQ(s.Attr("erased", 20, 2), BlackOnCyan);
  EXPECT_EQ(s.Console.At("erased").Frame.CursorColumn, 20);
  EXPECT_STREQ(Record().FieldText[1], "Elm");
}

TEST(InvestmentForm, EntryKeepsTenCharactersAndTheWindowKeepsTheEcho) {
  InvestmentSession s;
  s.Entry("x").Type("123456789012").Check("long").Enter().Check("refused");
  s.Type("12345678").Enter().Check("stored").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(Record().EditLength, 0);
  // The ten characters kept are more than the field takes: refused with the field's message.
  ASSERT_EQ(s.Console.Tones().size(), 1u);
  EXPECT_EQ(testing_support::FrameText(s.Console.Sleeps()[0].Frame, 44, 2, 7), " Error ");
  EXPECT_STREQ(Record().FieldText[2], "12345678");
  // The echo wraps inside the nine-column window; the row around it is untouched.
  EXPECT_EQ(s.Text("long", 34, 2, 10), "Amount $: ");
  EXPECT_EQ(s.Text("long", 53, 2, 18), "      Life (yrs): ");
  EXPECT_EQ(s.Text("long", 1, 3, 19), "Discount Rate %  : ");
  EXPECT_EQ(s.Text("stored", 44, 2, 8), "12345678");
}

TEST(InvestmentForm, HelpKeepsWhatWasTypedAndShowsTheStoredText) {
  InvestmentSession s;
  s.Entry("x").Type("12").Press(scan::F1).Check("help").Enter().Check("back").Type("3").Enter().Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.RowText("help", 1), "                        CAPITAL INVESTMENT ANALYSIS");
  EXPECT_EQ(s.Text("back", 44, 2, 9), std::string(9, ' '));
  EXPECT_EQ(s.Attr("back", 44, 2), BlackOnCyan);
  EXPECT_STREQ(Record().FieldText[2], "123");
}

TEST(InvestmentForm, LeftArrowMovesBackOneFieldAndDropsTheEntry) {
  InvestmentSession s;
  s.Press(scan::Left).Check("still first").Entries({"Mill", "5000"}).Type("9").Press(scan::Left).Check("back");
  s.Enter().Check("kept").Press(scan::Up).Press(scan::Right).Type("4").Enter().Check("life").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Attr("still first", 20, 2), BlackOnCyan);
  EXPECT_EQ(s.Console.At("still first").Frame.CursorColumn, 20);
  // Back on the amount, which shows its stored text; Enter keeps it.
  EXPECT_EQ(s.Text("back", 44, 2, 9), "5000     ");
  EXPECT_EQ(s.Attr("back", 44, 2), BlackOnCyan);
  EXPECT_EQ(s.Attr("back", 71, 2), WhiteOnBlue);
  EXPECT_EQ(s.Attr("kept", 71, 2), BlackOnCyan);
  EXPECT_EQ(s.Text("kept", 44, 2, 8), "5000    ");
  EXPECT_STREQ(Record().FieldText[3], "4");  // the 9 typed before the arrow is gone
  EXPECT_EQ(Record().EntriesAccepted, 4);
}

TEST(InvestmentForm, LifeDecidesHowManyCashFlowsAreAskedFor) {
  for (int life : {2, 5, 20}) {
    InvestmentSession s;
    s.Entries({"x", "10000", std::to_string(life), "10", "0", "0", "5"});
    s.Entry("1000", life - 1).Check("last asked").Entry("1000").Check("report").Esc();
    auto result = s.Run(tools::RunInvestmentAnalysis);
    EXPECT_TRUE(result.Returned) << life;
    const it::Place last = FieldPlace(7 + life);
    EXPECT_EQ(s.Attr("last asked", last.Column, last.Row), BlackOnCyan) << life;
    EXPECT_EQ(s.Row("last asked", 25), Overlay(it::EntryKeys, {})) << life;
    EXPECT_EQ(s.Row("report", 25), Overlay(it::ReportKeys, {})) << life;
    EXPECT_EQ(s.RowText("report", 13), "Present Value Cash Flow - After Taxes") << life;
    EXPECT_EQ(Record().EntriesAccepted, 7 + life) << life;
  }
}

TEST(InvestmentForm, ChangePassKeepsEveryEntryOnEnter) {
  InvestmentSession s;
  s.Entries({"Plant", "10000", "5", "10", "0", "2000", "5"}).Entry("3000", 5).Check("first");
  s.Type("c").Check("changing").Entry("", 12).Check("second").Esc();
  auto result = s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(result.Returned);
  EXPECT_TRUE(s.Console.Tones().empty());
  // The residual value shows in the last year after a computation ...
  EXPECT_EQ(s.Text("first", 49, 8, 8), "5000    ");
  EXPECT_EQ(s.Row("first", 20), Overlay(it::TotalRow, {{20, "17000"}}));
  EXPECT_EQ(s.Row("first", 23), Overlay(it::ReturnRow, {{19, "14.0"}, {62, "15.3"}}));
  // ... and is taken out again for the change; the old results stay, the present values go.
  EXPECT_EQ(s.Text("changing", 49, 8, 8), "3000    ");
  EXPECT_EQ(s.Row("changing", 20), Overlay(it::TotalRow, {{20, "17000"}}));
  EXPECT_EQ(s.RowText("changing", 15), "");
  EXPECT_EQ(s.Row("changing", 14), Overlay(it::YearsOneToSeven, {}));
  EXPECT_EQ(s.Row("changing", 25), Overlay(it::EntryKeys, {}));
  EXPECT_EQ(s.Attr("changing", 20, 2), BlackOnCyan);
  EXPECT_EQ(s.Text("changing", 20, 2, 8), "Plant   ");
  // The same report again: the residual value counted once.
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(s.Row("second", row), s.Row("first", row)) << row;
}

TEST(InvestmentForm, ChangingTheLifeEmptiesOrAsksForYears) {
  // 10 -> 6: years 7 to 10 are emptied and the report covers six years.
  InvestmentSession s;
  s.Entries({"x", "10000", "10", "10", "0", "0", "5"});
  for (int y = 1; y <= 10; ++y) s.Entry(std::to_string(1000 * y));
  s.Type("C").Entries({"", "", "6"}).Check("shorter").Entry("", 10).Check("report").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Row("shorter", 8), Overlay("", {{9, "1000"}, {19, "2000"}, {29, "3000"}, {39, "4000"},
                                             {49, "5000"}, {59, "6000"}}));
  EXPECT_EQ(s.RowText("shorter", 10), "");
  EXPECT_EQ(s.RowText("shorter", 9), "");
  EXPECT_EQ(s.Row("report", 20), Overlay(it::TotalRow, {{20, "21000"}}));
  EXPECT_EQ(s.RowText("report", 16), "");
  EXPECT_EQ(s.Row("report", 25), Overlay(it::ReportKeys, {}));
  for (int year = 7; year <= 10; ++year) EXPECT_STREQ(Record().FieldText[7 + year], "") << year;

  // 6 -> 10: the four new years start empty and must be entered.
  InvestmentSession t;
  t.Entries({"x", "10000", "6", "10", "0", "0", "5"}).Entry("1000", 6);
  t.Type("c").Entries({"", "", "10", "", "", "", ""}).Entry("", 6).Check("year 7");
  t.Enter().Check("refused").Entry("7000", 4).Check("report").Esc();
  t.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(t.Text("year 7", 69, 8, 9), std::string(9, ' '));
  EXPECT_EQ(t.Attr("year 7", 69, 8), BlackOnCyan);
  EXPECT_EQ(t.Row("year 7", 9), Overlay(it::YearsEightToFourteen, {}));
  ASSERT_EQ(t.Console.Tones().size(), 1u);
  EXPECT_EQ(t.Row("report", 20), Overlay(it::TotalRow, {{20, "34000"}}));
  EXPECT_EQ(t.Row("report", 16), Overlay(it::YearsEightToFourteen, {}));
}

TEST(InvestmentForm, LifeShortenedByMovingBackDropsTheLaterYears) {
  InvestmentSession s;
  s.Entries({"x", "10000", "10", "10", "0", "0", "5"}).Entry("1000", 8);
  for (int i = 0; i < 13; ++i) s.Press(scan::Left);  // from year 9 back to the life
  s.Type("3").Enter().Entry("", 4).Entry("", 3).Check("report").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Row("report", 20), Overlay(it::TotalRow, {{20, "3000"}}));
  EXPECT_EQ(s.RowText("report", 10), "");
  EXPECT_EQ(s.Text("report", 39, 8, 8), "        ");
}

TEST(InvestmentForm, ExponentEntriesNeverReachTheReport) {
  InvestmentSession s;
  s.Entries({"x", "1", "2", "20", "0", "9E37", "9.999E7", "3"}).Entries({"-9.99E7", "9E37", "99999999"});
  s.Check("report").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  ASSERT_EQ(s.Console.Tones().size(), 2u);  // the residual 9E37 and the cash flow 9E37
  EXPECT_EQ(s.Text("report", 71, 3, 8), "9.999E7 ");
  EXPECT_EQ(s.Text("report", 9, 8, 8), "-9.99E7 ");
  // 99,999,999 with the residual value of 99,990,000: wider than the field, so in exponent form.
  EXPECT_EQ(s.Text("report", 19, 8, 9), "1.9999E8 ");
  EXPECT_EQ(s.Text("report", 9, 15, 10), "-83250000 ");
  for (int row = 13; row <= 24; ++row) {
    const std::string text = s.Row("report", row);
    EXPECT_EQ(text.find('*'), std::string::npos) << row;
    EXPECT_EQ(text.find("inf"), std::string::npos) << row;
    EXPECT_EQ(text.find("nan"), std::string::npos) << row;
  }
}

TEST(InvestmentForm, ControlCharactersInANameStayInTheirField) {
  InvestmentSession s;
  s.Type("A\nB\aC").Enter().Check("drawn").Entry("10000").Check("redrawn").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_STREQ(Record().FieldText[1], "A\nB\aC");
  // Drawn as their glyphs in the name's place, not as a line feed and a bell.
  for (const char* name : {"drawn", "redrawn"}) {
    EXPECT_EQ(s.Text(name, 20, 2, 5), "A\nB\aC") << name;
    EXPECT_EQ(s.Text(name, 34, 2, 10), "Amount $: ") << name;
    EXPECT_EQ(s.Row(name, 3), Overlay("", {{1, "Discount Rate %  : "}, {32, "Tax Rate %: "}, {53, "Residual Value $: "}}))
        << name;
  }
  // The bell sounded once, as it was typed.
  ASSERT_EQ(s.Console.Tones().size(), 1u);
  EXPECT_EQ(s.Console.Tones()[0].Hertz, 896);
}

TEST(InvestmentForm, NineCharacterFiguresAreComputedAsTyped) {
  InvestmentSession s;
  // 100000000 is out of range, not 10,000,000; a negative 8-digit cash flow keeps every digit.
  s.Entry("x").Type("100000000").Enter().Check("refused");
  s.Entries({"1000", "2", "10", "0", "0", "3", "-12345678", "12350000"}).Check("report").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  ASSERT_EQ(s.Console.Tones().size(), 1u);
  EXPECT_EQ(testing_support::FrameText(s.Console.Sleeps()[0].Frame, 44, 2, 7), " Error ");
  EXPECT_EQ(Record().Amount, 1000);
  EXPECT_EQ(Record().FieldValue[2], 1000);
  EXPECT_EQ(Record().FieldValue[8], -12345678);
  EXPECT_EQ(s.Text("report", 9, 8, 10), "-12345678 ");
  EXPECT_EQ(s.Row("report", 20), Overlay(it::TotalRow, {{20, "4322"}}));
}

TEST(InvestmentForm, ChangeDataShowsTheLastCashFlowAsTyped) {
  InvestmentSession s;
  s.Entries({"Plant", "10000", "2", "10", "0", "2000", "3", "8000", "45.05"}).Check("first");
  s.Type("c").Check("changing").Entry("", 9).Check("second").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(s.Console.Tones().empty());
  // The computation shows the last year with the residual value added, in whole dollars ...
  EXPECT_EQ(s.Text("first", 19, 8, 9), "2045     ");
  // ... and the change of data shows and keeps the cash flow as it was typed.
  EXPECT_EQ(s.Text("changing", 19, 8, 9), "45.05    ");
  EXPECT_STREQ(Record().FieldText[9], "2045");
  EXPECT_DOUBLE_EQ(Record().FieldValue[9], 2045.05);
  EXPECT_DOUBLE_EQ(Record().TotalCashFlow, 10045.05);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(s.Row("second", row), s.Row("first", row)) << row;
}
