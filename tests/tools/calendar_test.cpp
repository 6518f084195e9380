// The calendar: the weekday rule, the month grid, stepping and its limits, the highlight.
#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "screen/surface.h"
#include "state/program_image.h"
#include "support/session.h"
#include "tools/calendar.h"

using testing_support::Session;
namespace scan = screen::scan;

namespace {

struct Calendar : Session {
  explicit Calendar(os::DosDate today,
                    std::string_view settings = std::string_view("\x01\x04\x01\x0e\x0a\x02\x01",
                                                                 7)) {
    Console.Date = today;
    InstallSettings(settings);
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
  }
};

// The text of the grid cell i (1-37) in the checkpoint.
std::string Cell(const Session& s, const std::string& checkpoint, int i) {
  return s.Text(checkpoint, 20 + 4 + 5 * ((i - 1) % 7), 7 + 5 + 2 * ((i - 1) / 7), 2);
}

std::string MonthLine(const Session& s, const std::string& checkpoint) {
  return s.Text(checkpoint, 21, 9, 27);
}

}  // namespace

TEST(CalendarRule, WeekdaysOfKnownDates) {
  struct Case {
    int y, m, d, weekday;
  } cases[] = {{1900, 1, 1, 1}, {1900, 3, 1, 4}, {1992, 8, 1, 6}, {2000, 1, 1, 6}, {2000, 3, 1, 3},
               {1999, 12, 31, 5}, {2026, 12, 22, 2}, {2099, 12, 31, 4}, {1904, 2, 29, 1}};
  for (const Case& c : cases) EXPECT_EQ(tools::WeekdayOf(c.y, c.m, c.d), c.weekday) << c.y << "-" << c.m;
}

TEST(CalendarRule, DayCellsForLeapAndCommonFebruaries) {
  struct Case {
    int year, month, firstCell, lastCell;
  } cases[] = {{1992, 2, 7, 35}, {2000, 2, 3, 31}, {1900, 2, 5, 32}, {1992, 8, 7, 37}};
  for (const Case& c : cases) {
    tools::CalendarView view{};
    view.CalendarYear = c.year;
    view.CalendarMonth = c.month;
    tools::FillDayCells(view);
    EXPECT_STREQ(view.DayCells[c.firstCell], "1") << c.year;
    if (c.firstCell > 1) {
      EXPECT_STREQ(view.DayCells[c.firstCell - 1], "  ") << c.year;
    }
    EXPECT_STRNE(view.DayCells[c.lastCell], "  ") << c.year;
    if (c.lastCell < 37) {
      EXPECT_STREQ(view.DayCells[c.lastCell + 1], "  ") << c.year;
    }
  }
}

TEST(Calendar, FrameHeadingAndTodaysMonth) {
  Calendar s({2026, 12, 22});
  s.Check("open").Esc();
  auto result = s.Run(tools::ShowCalendar);
  EXPECT_TRUE(result.Returned);
  EXPECT_EQ(s.Text("open", 19, 3, 28), "             C A L E N D A R");
  EXPECT_EQ(s.Attr("open", 32, 3), 0x1E);
  EXPECT_EQ(s.Text("open", 19, 4, 4), "  \xCD\xCD");
  EXPECT_EQ(s.Text("open", 19, 6, 40), "      Tuesday   December 22, 2026       ");
  EXPECT_EQ(s.Text("open", 22, 23, 34), "  Months-ArrowUp/Dn, Years-PgUp/Dn");
  EXPECT_EQ(s.Attr("open", 18, 12) & 0x70, 0x00);  // black border
  EXPECT_EQ(s.Attr("open", 16, 12) & 0x70, 0x10);  // the screen in BackColor
  EXPECT_EQ(MonthLine(s, "open"), "          December     2026");
  EXPECT_EQ(s.Text("open", 21, 11, 35), "  Sun  Mon  Tue  Wed  Thu  Fri  Sat");
  // 1 December 2026 is a Tuesday: cell 3; the 22nd is cell 24, highlighted light cyan.
  EXPECT_EQ(Cell(s, "open", 3), "1 ");
  EXPECT_EQ(Cell(s, "open", 24), "22");
  EXPECT_EQ(s.Attr("open", 20 + 4 + 5 * 2, 7 + 5 + 2 * 3), 0x1B);
  EXPECT_EQ(s.Attr("open", 20 + 4 + 5 * 1, 7 + 5 + 2 * 3), 0x1E);
  EXPECT_FALSE(screen::Surface().Cursor.Hidden());
}

TEST(Calendar, SteppingAndItsLimits) {
  Calendar s({1999, 12, 5});
  s.Press(scan::Up).Check("jan2000").Press(scan::Down).Check("dec1999").Press(scan::PgUp).Check("dec2000");
  for (int i = 0; i < 120; ++i) s.Press(scan::PgUp);
  s.Check("dec2099").Press(scan::Up).Check("still2099");
  for (int i = 0; i < 300; ++i) s.Press(scan::PgDn);
  s.Check("dec1900");
  for (int i = 0; i < 13; ++i) s.Press(scan::Down);
  s.Check("jan1900").Type("HPIQ").Check("letters").Esc();
  s.Run(tools::ShowCalendar);
  EXPECT_EQ(MonthLine(s, "jan2000"), "          January      2000");
  EXPECT_EQ(MonthLine(s, "dec1999"), "          December     1999");
  EXPECT_EQ(MonthLine(s, "dec2000"), "          December     2000");
  EXPECT_EQ(MonthLine(s, "dec2099"), "          December     2099");
  EXPECT_EQ(MonthLine(s, "still2099"), "          December     2099");
  EXPECT_EQ(MonthLine(s, "dec1900"), "          December     1900");
  EXPECT_EQ(MonthLine(s, "jan1900"), "          January      1900");
  EXPECT_EQ(MonthLine(s, "letters"), "          January      1900");
  EXPECT_EQ(Cell(s, "jan1900", 2), "1 ");  // 1 January 1900, a Monday
  // Today (5 December 1999) is highlighted only in its own month.
  EXPECT_EQ(s.Attr("dec1999", 20 + 4 + 5 * 0, 7 + 5 + 2 * 1), 0x1B);
  EXPECT_EQ(s.Attr("dec2000", 20 + 4 + 5 * 0, 7 + 5 + 2 * 1), 0x1E);
}

TEST(Calendar, August1992FillsCellsSevenToThirtySevenAndTheHighlightTurnsYellow) {
  Calendar s({1992, 8, 31}, std::string_view("\x01\x04\x01\x0b\x0a\x02\x01", 7));
  s.Check("aug").Esc();
  s.Run(tools::ShowCalendar);
  EXPECT_EQ(Cell(s, "aug", 7), "1 ");
  EXPECT_EQ(Cell(s, "aug", 36), "30");
  EXPECT_EQ(Cell(s, "aug", 37), "31");
  EXPECT_EQ(s.Text("aug", 20 + 4, 22, 7), "30   31");  // sixth week row, columns 4 and 9
  EXPECT_EQ(s.Attr("aug", 20 + 9, 22), 0x1E);           // today, yellow because TextColor is 11
  EXPECT_EQ(s.Attr("aug", 20 + 4, 22), 0x1B);
}

TEST(Calendar, TodaysWeekdayIsTheSystemsAlsoAfter2099) {
  // The grid's rule counts 2100 as a leap year; the date the system reports does not.
  struct Case {
    os::DosDate today;
    const char* line;
  } cases[] = {
      {{2026, 12, 22}, "      Tuesday   December 22, 2026"},
      {{2100, 3, 1}, "      Monday   March 1, 2100"},
      {{2107, 12, 31}, "      Saturday   December 31, 2107"},
  };
  for (const Case& c : cases) {
    Calendar s(c.today);
    s.Check("open").Esc();
    s.Run(tools::ShowCalendar);
    EXPECT_EQ(s.RowText("open", 6).substr(18), c.line) << c.today.Year;
  }
}

TEST(Calendar, OnlyDecember2099StopsTheUpArrow) {
  // A system date after 2099 opens on a later year; Up from its December goes on to January.
  Calendar s({2100, 12, 5});
  s.Press(scan::Up).Check("jan2101").Press(scan::Down).Check("dec2100");
  s.Press(scan::PgUp).Check("pgup").Esc();
  s.Run(tools::ShowCalendar);
  EXPECT_EQ(MonthLine(s, "jan2101"), "          January      2101");
  EXPECT_EQ(MonthLine(s, "dec2100"), "          December     2100");
  EXPECT_EQ(MonthLine(s, "pgup"), "          December     2100");  // PgUp only below 2099
}
