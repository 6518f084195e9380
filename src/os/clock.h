// The host's clocks: a monotonic millisecond count for waits and the local date for the calendar.
#pragma once

namespace os {

// A calendar date as DOS gives it.
struct DosDate {
  int Year = 2000;
  int Month = 1;
  int Day = 1;
};

// Milliseconds of the monotonic clock (its start is arbitrary).
long NowMs();
// Today's local date; the year 2000's first day when the system cannot tell.
DosDate LocalDate();

}  // namespace os
