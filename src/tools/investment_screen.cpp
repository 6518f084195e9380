#include "tools/investment_screen.h"

#include <algorithm>
#include <string>

#include "screen/line_input.h"
#include "screen/surface.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "tools/numbers.h"

namespace tools {

namespace {

constexpr int Blue = 1, Cyan = 3, White = 15, Yellow = 14;

constexpr const char* InstructionLines[] = {
    "                        CAPITAL INVESTMENT ANALYSIS  ",
    "",
    "   This unit will calculate present value after taxes, total cash flows, ",
    "   payback period, ROI, net present value, modified IRR, and profitability.",
    "",
    "                                Instructions           ",
    "   The investment life must be entered in whole years such as 3, 4 or 10",
    "   years.  Fractional years such as 3.5 years is not acceptable.",
    "",
    "   Percentages must be entered as a whole unit such as 25 or 40, not ",
    "   fractional such as 42.3, .4 or .423.  When entering dollar amounts",
    "   do not enter a dollar sign ($), a  comma (,), or cents (45.05).",
    "",
    "   The investment life may be from 2 to 20 years.  MACRS will be used for",
    "   depreciation.  When depreciation is longer than equipmet's expected ",
    "   life, the remaining depreciation will be expensed in the last year.   ",
    "   The discount rate is either the firm's cost (percentage) to barrow funds",
    "   or the normal return on invested funds.  When cash flow is less than    ",
    "   depreciation, net PV cash flow will be larger than net cash flow.    ",
    "   Residual value is automatically added to the last year's cash flow ",
    "   during calculation.",
};

constexpr const char* YearHeaders[] = {
    " Year     1         2         3         4         5         6         7     ",
    "          8         9        10        11        12        13        14",
    "         15        16        17        18        19        20        ",
};

// The three rows of years: the first year of each, the row of its header in the grid and in the
// report, and the life above which the row is shown.
struct YearRow {
  int FirstYear, LastYear, GridHeaderRow, ReportHeaderRow, ShownAboveLife;
};
constexpr YearRow YearRows[] = {
    {1, 7, 7, 14, 0},
    {8, 14, 9, 16, 7},
    {15, 20, 11, 18, 14},
};

constexpr int YearColumn(int year) { return 9 + 10 * ((year - 1) % 7); }

const state::InvestmentCase& Case() { return state::Image().Investment; }

void WriteDimmed(int row, const char* text) {
  screen::MoveCursor(1, row);
  screen::DimText();
  screen::WriteText(text);
  screen::BrightText();
}

// A figure of the report at its place; it runs over what stands to its right but never past the
// end of the row.
void WriteFigure(int column, int row, const std::string& figure) {
  screen::MoveCursor(column, row);
  const size_t room = static_cast<size_t>(terminal::ScreenWidth - column + 1);
  WriteFieldText(std::string_view(figure).substr(0, std::min(room, figure.size())));
}

void DrawHeading() {
  const state::InvestmentCase& c = Case();
  screen::WriteLine("                         INVESTMENT DECISION ANALYSIS  ");
  screen::WriteText("Investment - Name: ");
  WriteFieldText(c.FieldText[state::field::Name]);
  screen::MoveCursor(34, 2);
  screen::WriteText("Amount $: ");
  WriteFieldText(c.FieldText[state::field::Amount]);
  screen::MoveCursor(59, 2);
  screen::WriteText("Life (yrs): ");
  WriteFieldText(c.FieldText[state::field::Life]);
  screen::MoveCursor(1, 3);
  screen::WriteText("Discount Rate %  : ");
  WriteFieldText(c.FieldText[state::field::DiscountRate]);
  screen::MoveCursor(32, 3);
  screen::WriteText("Tax Rate %: ");
  WriteFieldText(c.FieldText[state::field::TaxRate]);
  screen::MoveCursor(53, 3);
  screen::WriteText("Residual Value $: ");
  WriteFieldText(c.FieldText[state::field::ResidualValue]);
  screen::MoveCursor(1, 4);
  screen::WriteText("Select MACRS depreciation class.  Choices are 3,5,7,10,15, or 20 yrs: ");
  WriteFieldText(c.FieldText[state::field::DepreciationClass]);
  screen::MoveCursor(1, 5);
  screen::WriteLine(std::string(79, '_'));
}

void DrawCashFlowGrid() {
  const state::InvestmentCase& c = Case();
  screen::MoveCursor(1, 6);
  screen::WriteText("Net Cash Flow -");
  for (int i = 0; i < 3; ++i) {
    const YearRow& r = YearRows[i];
    if (c.LifeYears > r.ShownAboveLife) WriteDimmed(r.GridHeaderRow, YearHeaders[i]);
    // The texts are written whatever the life: those beyond it are empty.
    for (int year = r.FirstYear; year <= r.LastYear; ++year) {
      screen::MoveCursor(YearColumn(year), r.GridHeaderRow + 1);
      WriteFieldText(c.FieldText[state::field::DepreciationClass + year]);
    }
  }
}

void DrawReport() {
  const state::InvestmentCase& c = Case();
  screen::MoveCursor(1, 13);
  screen::WriteText("Present Value Cash Flow - After Taxes");
  for (int i = 0; i < 3; ++i) {
    const YearRow& r = YearRows[i];
    if (c.LifeYears <= r.ShownAboveLife) continue;
    WriteDimmed(r.ReportHeaderRow, YearHeaders[i]);
    for (int year = r.FirstYear; year <= r.LastYear; ++year)
      if (c.PresentValue[year] != 0)
        WriteFigure(YearColumn(year), r.ReportHeaderRow + 1, FormatFixed(c.PresentValue[year], 0, 0));
  }
  screen::MoveCursor(1, 20);
  screen::WriteText(" Total Cash Flow: $ " + std::string(58, '-'));
  WriteFigure(20, 20, FormatFixed(c.TotalCashFlow, 0, 0));
  screen::MoveCursor(1, 21);
  screen::WriteText(" Tot Ater Tax CF: $                   Total PV of Cash Flow: $                ");
  WriteFigure(20, 21, FormatFixed(c.TotalAfterTaxCashFlow, 0, 0));
  WriteFigure(63, 21, FormatFixed(c.TotalPresentValue, 0, 0));
  screen::MoveCursor(1, 22);
  screen::WriteText(" Payback Period :      years          Present Value Payback:      years       ");
  WriteFigure(19, 22, FormatFixed(c.PaybackYears, 0, 1));
  WriteFigure(62, 22, FormatFixed(c.PvPaybackYears, 0, 1));
  screen::MoveCursor(1, 23);
  screen::WriteText(" Return on Inv  :      % / yr         Modified IRR         :      % / yr      ");
  WriteFigure(19, 23, FormatFixed(c.ReturnOnInvestment, 0, 1));
  WriteFigure(62, 23, FormatFixed(c.ModifiedIrr, 0, 1));
  screen::MoveCursor(1, 24);
  screen::WriteText(" Net PV         : $                   Profitability Index  :                  ");
  WriteFigure(20, 24, FormatFixed(c.NetPresentValue, 0, 0));
  WriteFigure(62, 24, FormatFixed(c.ProfitabilityIndex, 0, 2));
}

void DrawCommandLine() {
  screen::MoveCursor(1, 25);
  screen::SetForeground(Cyan);
  screen::WriteText(Case().AwaitingCommand
                        ? " Esc-Exit    S-Start Over    C-Change Data    F1-Help    Ctrl+P-Print to file"
                        : " Esc-Exit                    <-Left Move      F1-Help    Shift+Print Scr-Print");
  screen::SetForeground(White);
}

}  // namespace

void ClearToolScreen() {
  screen::SetWindow(1, 1, terminal::ScreenWidth, terminal::ScreenHeight);
  screen::SetBackground(Blue);
  screen::SetForeground(White);
  screen::ClearWindow();
}

void ShowInstructions() {
  ClearToolScreen();
  for (const char* line : InstructionLines) screen::WriteLine(line);
  screen::SetForeground(Yellow);
  screen::WriteLine();
  screen::WriteText("                         Press Enter to continue  ");
  screen::ReadLine();
  screen::SetForeground(White);
}

void DrawInvestmentScreen() {
  const state::InvestmentCase& c = Case();
  ClearToolScreen();
  DrawHeading();
  if (c.EntriesAccepted >= 7) DrawCashFlowGrid();
  if (c.ResultsReady) DrawReport();
  DrawCommandLine();
}

void WriteFieldText(std::string_view text) {
  const screen::WindowRect window = screen::CurrentWindow();
  for (char ch : text) {
    const int column = screen::CursorColumn();
    const int absolute = window.Left + column - 1;
    if (absolute > window.Right) return;
    screen::PutCell(absolute, window.Top + screen::CursorRow() - 1, static_cast<uint8_t>(ch),
                    screen::CurrentAttr());
    if (absolute == window.Right) return;
    screen::MoveCursor(column + 1, screen::CursorRow());
  }
}

}  // namespace tools
