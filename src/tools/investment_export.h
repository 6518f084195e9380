// Ctrl+P under the investment report: the report as it stands on rows 1 to 24 written to an
// export file, and the note on row 25 that says where, until the next key gives the row back.
#pragma once

#include "screen/surface.h"

namespace tools {

struct ReportNote {
  bool Shown = false;
  terminal::Cell Row[terminal::ScreenWidth];
};

constexpr uint8_t ExportKey = 0x10;  // Ctrl+P

// Exports the report shown and writes the note on row 25 (what the row held is kept in note).
void ExportReport(ReportNote& note);
// Puts back what row 25 held before the note; nothing when no note is shown.
void ClearReportNote(ReportNote& note);

}  // namespace tools
