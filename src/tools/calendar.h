// The month calendar: today's date, and a grid of the days of one month, stepped a month or a
// year at a time between January 1900 and December 2099.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

constexpr int DayCellCount = 37;

struct CalendarView {
  uint16_t TodayYear, TodayMonth, TodayDay, TodayWeekday;  // weekday 0 = Sunday
  uint16_t CalendarYear, CalendarMonth;
  char DayCells[DayCellCount + 1][3];  // numbered from 1; two blanks or the day's number
};

// Runs the calendar until Esc; returns with the normal cursor shown and the grid window current.
void ShowCalendar();
void FillDayCells(CalendarView& view);
void DrawCalendarMonth(const CalendarView& view);
// 0 = Sunday, by the rule the calendar uses (valid from 1900 to 2099).
int WeekdayOf(int year, int month, int day);
// 0 = Sunday, of the Gregorian calendar: the weekday the system reports with its date.
int SystemWeekday(int year, int month, int day);

}  // namespace tools
