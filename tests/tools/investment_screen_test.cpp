// The investment analysis's screens through a scripted session: the form's rows and colours, the
// cash-flow grid and its headers, the report of the worked example figure by figure, the command
// lines, the instructions, and the commands under the report.
#include <gtest/gtest.h>

#include "investment_fixture.h"
#include "screen/keyboard.h"
#include "tools/investment.h"

using investment_testing::InvestmentSession;
using investment_testing::Overlay;
using investment_testing::Record;
namespace scan = screen::scan;
namespace it = investment_testing;

namespace {

constexpr uint8_t WhiteOnBlue = 0x1F, GreyOnBlue = 0x17, CyanOnBlue = 0x13, BlackOnCyan = 0x30;

void TypeWorkedExample(InvestmentSession& s) {
  s.Entries({"Plant", "10000", "5", "10", "0", "0", "5"}).Entry("3000", 5);
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

}  // namespace

TEST(InvestmentScreen, FormBeforeAnyEntry) {
  InvestmentSession s;
  s.Check("form").Esc();
  auto result = s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.Row("form", 1), Padded("                         INVESTMENT DECISION ANALYSIS  "));
  EXPECT_EQ(s.Row("form", 2), Overlay("", {{1, "Investment - Name: "}, {34, "Amount $: "}, {59, "Life (yrs): "}}));
  EXPECT_EQ(s.Row("form", 3), Overlay("", {{1, "Discount Rate %  : "}, {32, "Tax Rate %: "}, {53, "Residual Value $: "}}));
  EXPECT_EQ(s.Row("form", 4), Padded("Select MACRS depreciation class.  Choices are 3,5,7,10,15, or 20 yrs:"));
  EXPECT_EQ(s.Row("form", 5), Padded(std::string(79, '_')));
  for (int row = 6; row <= 24; ++row) EXPECT_EQ(s.RowText("form", row), "") << row;
  EXPECT_EQ(s.Row("form", 25), Padded(it::EntryKeys));
  EXPECT_EQ(s.Attr("form", 2, 25), CyanOnBlue);
  EXPECT_EQ(s.Attr("form", 1, 2), WhiteOnBlue);
  EXPECT_EQ(s.Attr("form", 80, 24), WhiteOnBlue);
  // The name's field window: black on cyan, nine columns, the cursor at its start.
  for (int column = 20; column <= 28; ++column) EXPECT_EQ(s.Attr("form", column, 2), BlackOnCyan) << column;
  EXPECT_EQ(s.Attr("form", 29, 2), WhiteOnBlue);
  EXPECT_EQ(s.Console.At("form").Frame.CursorColumn, 20);
  EXPECT_EQ(s.Console.At("form").Frame.CursorRow, 2);
  // Esc during the entry: the whole screen white on blue, blank.
  EXPECT_TRUE(Record().LeaveRequested);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.RowText("", row), "") << row;
  EXPECT_EQ(s.Attr("", 80, 25), WhiteOnBlue);
}

TEST(InvestmentScreen, WorkedExampleReport) {
  InvestmentSession s;
  s.Entries({"Plant", "10000", "5", "10", "0", "0", "5"}).Check("grid");
  s.Entry("3000", 5).Check("report").Esc();
  auto result = s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(result.Returned);

  // The grid appears with the seventh entry; years beyond 7 have no header with a life of 5.
  EXPECT_EQ(s.Row("grid", 6), Padded("Net Cash Flow -"));
  EXPECT_EQ(s.Row("grid", 7), Padded(it::YearsOneToSeven));
  EXPECT_EQ(s.Attr("grid", 2, 7), GreyOnBlue);
  EXPECT_EQ(s.RowText("grid", 9), "");
  EXPECT_EQ(s.RowText("grid", 11), "");
  EXPECT_EQ(s.RowText("grid", 13), "");
  EXPECT_EQ(s.Attr("grid", 9, 8), BlackOnCyan);  // year 1's field is open

  const std::string r = "report";
  EXPECT_EQ(s.Row(r, 2), Overlay("", {{1, "Investment - Name: Plant"}, {34, "Amount $: 10000"}, {59, "Life (yrs): 5"}}));
  EXPECT_EQ(s.Row(r, 3), Overlay("", {{1, "Discount Rate %  : 10"}, {32, "Tax Rate %: 0"}, {53, "Residual Value $: 0"}}));
  EXPECT_EQ(s.Row(r, 4), Overlay("Select MACRS depreciation class.  Choices are 3,5,7,10,15, or 20 yrs:", {{71, "5"}}));
  EXPECT_EQ(s.Row(r, 8), Overlay("", {{9, "3000"}, {19, "3000"}, {29, "3000"}, {39, "3000"}, {49, "3000"}}));
  EXPECT_EQ(s.RowText(r, 10), "");
  EXPECT_EQ(s.RowText(r, 12), "");
  EXPECT_EQ(s.Row(r, 13), Padded("Present Value Cash Flow - After Taxes"));
  EXPECT_EQ(s.Row(r, 14), Padded(it::YearsOneToSeven));
  EXPECT_EQ(s.Attr(r, 30, 14), GreyOnBlue);
  EXPECT_EQ(s.Row(r, 15), Overlay("", {{9, "2727"}, {19, "2479"}, {29, "2254"}, {39, "2049"}, {49, "1863"}}));
  for (int row = 16; row <= 19; ++row) EXPECT_EQ(s.RowText(r, row), "") << row;
  EXPECT_EQ(s.Row(r, 20), Overlay(it::TotalRow, {{20, "15000"}}));
  EXPECT_EQ(s.Row(r, 21), Overlay(it::AfterTaxRow, {{20, "15000"}, {63, "11372"}}));
  EXPECT_EQ(s.Row(r, 22), Overlay(it::PaybackRow, {{19, "3.3"}, {62, "4.3"}}));
  EXPECT_EQ(s.Row(r, 23), Overlay(it::ReturnRow, {{19, "10.0"}, {62, "12.9"}}));
  EXPECT_EQ(s.Row(r, 24), Overlay(it::NetPvRow, {{20, "1372"}, {62, "1.14"}}));
  EXPECT_EQ(s.Row(r, 25), Padded(it::ReportKeys));
  EXPECT_EQ(s.Attr(r, 10, 25), CyanOnBlue);
  EXPECT_EQ(s.Attr(r, 20, 20), WhiteOnBlue);
  EXPECT_EQ(s.Attr(r, 9, 15), WhiteOnBlue);
  // Esc under the report clears the whole screen.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.RowText("", row), "") << row;
  EXPECT_EQ(s.Attr("", 1, 1), WhiteOnBlue);
}

TEST(InvestmentScreen, HeaderRowsFollowTheLife) {
  struct Case {
    const char* Life;
    int Years;
    bool Second, Third;
  } cases[] = {{"7", 7, false, false}, {"8", 8, true, false}, {"14", 14, true, false},
               {"15", 15, true, true}, {"20", 20, true, true}};
  for (const Case& k : cases) {
    InvestmentSession s;
    s.Entries({"x", "10000", k.Life, "10", "0", "0", "7"}).Check("grid").Entry("2000", k.Years).Check("report").Esc();
    s.Run(tools::RunInvestmentAnalysis);
    EXPECT_EQ(s.RowText("grid", 9), k.Second ? it::YearsEightToFourteen : "") << k.Life;
    EXPECT_EQ(s.RowText("grid", 11), k.Third ? std::string(it::YearsFifteenToTwenty).substr(0, 61) : "") << k.Life;
    EXPECT_EQ(s.RowText("report", 16), k.Second ? it::YearsEightToFourteen : "") << k.Life;
    EXPECT_EQ(s.RowText("report", 18), k.Third ? std::string(it::YearsFifteenToTwenty).substr(0, 61) : "") << k.Life;
    if (k.Second) {
      EXPECT_EQ(s.Attr("report", 11, 16), GreyOnBlue);
    }
    // A present value on every year of the life and nowhere else.
    for (int year = 1; year <= 20; ++year) {
      const int column = 9 + 10 * ((year - 1) % 7), row = 15 + 2 * ((year - 1) / 7);
      EXPECT_EQ(s.CharAt("report", column, row) != ' ', year <= k.Years) << k.Life << " year " << year;
    }
  }
}

TEST(InvestmentScreen, YearWithAPresentValueOfZeroShowsNothing) {
  InvestmentSession s;
  s.Entries({"x", "1000", "3", "10", "0", "0", "3", "0", "500", "800"}).Check("report").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Row("report", 15), Overlay("", {{19, "413"}, {29, "601"}}));
  EXPECT_EQ(s.Row("report", 8), Overlay("", {{9, "0"}, {19, "500"}, {29, "800"}}));
}

TEST(InvestmentScreen, InstructionsUntilEnter) {
  InvestmentSession s;
  s.Press(scan::F1).Type("abc").Check("help").Enter().Check("back").Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Row("help", 1), Padded("                        CAPITAL INVESTMENT ANALYSIS  "));
  EXPECT_EQ(s.RowText("help", 2), "");
  EXPECT_EQ(s.Row("help", 3), Padded("   This unit will calculate present value after taxes, total cash flows, "));
  EXPECT_EQ(s.Row("help", 6), Padded("                                Instructions           "));
  EXPECT_EQ(s.Row("help", 12), Padded("   do not enter a dollar sign ($), a  comma (,), or cents (45.05)."));
  EXPECT_EQ(s.Row("help", 15), Padded("   depreciation.  When depreciation is longer than equipmet's expected "));
  EXPECT_EQ(s.Row("help", 21), Padded("   during calculation."));
  EXPECT_EQ(s.RowText("help", 22), "");
  EXPECT_EQ(s.Row("help", 23), Padded("                         Press Enter to continue  abc"));
  EXPECT_EQ(s.Attr("help", 30, 23), 0x1E);
  EXPECT_EQ(s.Attr("help", 5, 3), WhiteOnBlue);
  EXPECT_EQ(s.RowText("help", 25), "");
  // Back on the form, in the name's field window.
  EXPECT_EQ(s.RowText("back", 1), "                         INVESTMENT DECISION ANALYSIS");
  EXPECT_EQ(s.Attr("back", 20, 2), BlackOnCyan);
}

TEST(InvestmentScreen, CommandsUnderTheReport) {
  InvestmentSession s;
  TypeWorkedExample(s);
  // Keys that are not commands, extended keys whose scan codes are the codes of S (Del) and C
  // (F9), and a typed ';' (the code of F1's scan) change nothing.
  s.Type("xq;\r").Press(scan::Del).Press(scan::F9).Press(scan::Up).Check("ignored");
  s.Press(scan::F1).Check("help").Enter().Check("again");
  s.Type("s").Check("start over").Esc();
  auto result = s.Run(tools::RunInvestmentAnalysis);
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.Row("ignored", 25), Padded(it::ReportKeys));
  EXPECT_EQ(s.Row("ignored", 22), Overlay(it::PaybackRow, {{19, "3.3"}, {62, "4.3"}}));
  EXPECT_EQ(s.RowText("help", 1), "                        CAPITAL INVESTMENT ANALYSIS");
  EXPECT_EQ(s.Row("again", 23), Overlay(it::ReturnRow, {{19, "10.0"}, {62, "12.9"}}));
  EXPECT_EQ(s.Row("again", 25), Padded(it::ReportKeys));
  // Start over: an empty form in first entry.
  EXPECT_EQ(s.Row("start over", 2), Overlay("", {{1, "Investment - Name: "}, {34, "Amount $: "}, {59, "Life (yrs): "}}));
  for (int row = 6; row <= 24; ++row) EXPECT_EQ(s.RowText("start over", row), "") << row;
  EXPECT_EQ(s.Row("start over", 25), Padded(it::EntryKeys));
  EXPECT_EQ(s.Attr("start over", 20, 2), BlackOnCyan);
  EXPECT_TRUE(s.Console.Tones().empty());
}

TEST(InvestmentScreen, StartOverAsksForEverythingAgain) {
  InvestmentSession s;
  TypeWorkedExample(s);
  s.Type("S");
  s.Enter().Check("empty amount");  // the name becomes "-" again; the amount starts empty
  s.Enter().Esc();
  s.Run(tools::RunInvestmentAnalysis);
  EXPECT_EQ(s.Text("empty amount", 20, 2, 8), "-       ");
  ASSERT_EQ(s.Console.Tones().size(), 1u);  // the empty amount refused
  EXPECT_EQ(Record().EntriesAccepted, 1);
  EXPECT_FALSE(Record().ResultsReady);
}
