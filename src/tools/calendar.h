// the month calendar.
#pragma once

namespace tools {

void ShowCalendar();

}  // namespace tools
