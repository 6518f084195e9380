// The tools the search finds beside the subjects and the glossary's terms, each under its own
// name with the words a user may look for it by. The index builder indexes them; the search list
// opens the one chosen.
#pragma once

namespace topics {

enum class SearchToolKind { Investment, Calculator, Calendar, Utilities };

struct SearchTool {
  SearchToolKind Kind;
  const char* Name;
  const char* Text;
};

// clang-format off
constexpr SearchTool SearchTools[] = {
    {SearchToolKind::Investment, "Capital investment analysis",
     "Capital budgeting calculator: MACRS tax depreciation, net present value (NPV), internal "
     "rate of return (IRR), modified internal rate of return, payback period, return on "
     "investment (ROI), profitability index and cash flows of a proposed project."},
    {SearchToolKind::Calculator, "Tape calculator",
     "Adding machine calculator with a printed tape: add, subtract, multiply, divide, percent, "
     "memory, running total and the tape of entries."},
    {SearchToolKind::Calendar, "Calendar",
     "Month calendar: dates, days of the week, months and years."},
    {SearchToolKind::Utilities, "Utilities",
     "Utility menu settings: screen colors and colours, the hot key, speeds of the explosion "
     "and the sound."},
};
// clang-format on

}  // namespace topics
