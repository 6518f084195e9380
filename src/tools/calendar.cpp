#include "tools/calendar.h"

#include <chrono>
#include <cstring>
#include <string>

#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/sound.h"
#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"

namespace tools {

namespace {

struct MonthRow {
  const char* Name;
  int Offset;  // weekday shift of its first day from 1 January in a common year
  int Days;
};

constexpr MonthRow MonthTable[13] = {
    {"", 0, 0},
    {"January", 0, 31}, {"February", 3, 28}, {"March", 3, 31},     {"April", 6, 30},
    {"May", 1, 31},     {"June", 4, 30},     {"July", 6, 31},      {"August", 2, 31},
    {"September", 5, 30}, {"October", 0, 31}, {"November", 3, 30}, {"December", 5, 31},
};

constexpr const char* DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

bool IsLeap(int year) { return year % 4 == 0 && year != 1900; }

int FirstWeekday(int year, int month) {
  int a = year - 1900;
  int leaps = a > 0 ? (a - 1) / 4 : 0;
  int e = month > 2 && IsLeap(year) ? 1 : 0;
  return (1 + a + leaps + MonthTable[month].Offset + e) % 7;
}

void DrawFrameAndHeading(const CalendarView& view) {
  const state::Settings& settings = state::Image().Settings;
  screen::SetWindow(1, 1, 80, 25);
  screen::SetBackground(settings.BackColor);
  screen::ClearWindow();
  screen::SetWindow(17, 2, 61, 24);
  screen::SetBackground(0);
  screen::ClearWindow();
  screen::SetWindow(19, 3, 59, 23);
  screen::SetBackground(1);
  screen::SetForeground(15);
  screen::ClearWindow();
  screen::SetForeground(14);
  screen::WriteLine("             C A L E N D A R");
  screen::WriteLine("  " + std::string(37, '\xCD'));
  screen::SetForeground(7);
  screen::WriteLine("  Today is:");
  screen::SetForeground(14);
  screen::WriteLine(std::string(6, ' ') + DayNames[view.TodayWeekday % 7] + "   " +
                    MonthTable[view.TodayMonth].Name + " " + std::to_string(view.TodayDay) + ", " +
                    std::to_string(view.TodayYear));
  screen::WriteLine("  " + std::string(37, '\xC4'));
  screen::SetForeground(7);
  screen::MoveCursor(4, 21);
  screen::WriteText("  Months-ArrowUp/Dn, Years-PgUp/Dn");
}

}  // namespace

int WeekdayOf(int year, int month, int day) { return (FirstWeekday(year, month) + day - 1) % 7; }

int SystemWeekday(int year, int month, int day) {
  namespace chrono = std::chrono;
  const chrono::year_month_day date{chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
                                    chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(chrono::weekday{chrono::sys_days{date}}.c_encoding());
}

void FillDayCells(CalendarView& view) {
  for (int cell = 1; cell <= DayCellCount; ++cell) std::strcpy(view.DayCells[cell], "  ");
  int month = view.CalendarMonth, year = view.CalendarYear;
  int days = MonthTable[month].Days + (month == 2 && IsLeap(year) ? 1 : 0);
  int w = FirstWeekday(year, month);
  for (int d = 1; d <= days; ++d) std::strcpy(view.DayCells[w + d], std::to_string(d).c_str());
}

void DrawCalendarMonth(const CalendarView& view) {
  CalendarView filled = view;
  screen::ClearWindow();
  FillDayCells(filled);
  screen::MoveCursor(1, 2);
  screen::WriteText(std::string(10, ' ') + MonthTable[filled.CalendarMonth].Name);
  screen::MoveCursor(24, 2);
  screen::WriteText(std::to_string(filled.CalendarYear));
  screen::MoveCursor(1, 4);
  screen::WriteText("  Sun  Mon  Tue  Wed  Thu  Fri  Sat");
  int textColour = state::Image().Settings.TextColor;
  bool todaysMonth =
      filled.CalendarYear == filled.TodayYear && filled.CalendarMonth == filled.TodayMonth;
  const std::string today = std::to_string(filled.TodayDay);
  for (int cell = 1; cell <= DayCellCount; ++cell) {
    bool highlight = todaysMonth && today == filled.DayCells[cell];
    screen::SetForeground(highlight ? (textColour == 11 ? 14 : 11) : textColour);
    screen::MoveCursor(4 + 5 * ((cell - 1) % 7), 5 + 2 * ((cell - 1) / 7));
    screen::WriteText(filled.DayCells[cell]);
  }
}

void ShowCalendar() {
  os::DosDate date = screen::Today();
  CalendarView view{};
  view.TodayYear = static_cast<uint16_t>(date.Year);
  view.TodayMonth = static_cast<uint16_t>(date.Month);
  view.TodayDay = static_cast<uint16_t>(date.Day);
  view.TodayWeekday = static_cast<uint16_t>(SystemWeekday(date.Year, date.Month, date.Day));
  view.CalendarYear = view.TodayYear;
  view.CalendarMonth = view.TodayMonth;
  DrawFrameAndHeading(view);
  const state::Settings& settings = state::Image().Settings;
  screen::SetWindow(21, 8, 57, 22);
  screen::SetBackground(settings.BackColor);
  screen::SetForeground(settings.TextColor);
  screen::ClearWindow();
  DrawCalendarMonth(view);
  screen::HideCursor();
  for (;;) {
    uint8_t ch = screen::ReadKeyChar();
    if (ch == screen::KeyEsc) break;
    if (ch != 0) continue;
    switch (screen::ReadKeyChar()) {
      case screen::scan::Up:
        if (view.CalendarMonth < 12) {
          ++view.CalendarMonth;
        } else if (view.CalendarYear != 2099) {
          view.CalendarMonth = 1;
          ++view.CalendarYear;
        }
        break;
      case screen::scan::Down:
        if (view.CalendarMonth > 1) {
          --view.CalendarMonth;
        } else if (view.CalendarYear != 1900) {
          view.CalendarMonth = 12;
          --view.CalendarYear;
        }
        break;
      case screen::scan::PgUp:
        if (view.CalendarYear < 2099) ++view.CalendarYear;
        break;
      case screen::scan::PgDn:
        if (view.CalendarYear > 1900) --view.CalendarYear;
        break;
      default:
        continue;
    }
    DrawCalendarMonth(view);
  }
  screen::ShowCursor();
}

}  // namespace tools
