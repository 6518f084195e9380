// The investment analysis outside the screen (command_line.h's option --invest): the form's
// fields given as options, taken field by field with the form's own checks, computed by the
// same code as the screen, and the report's figures printed as plain text.
#pragma once

#include "app/command_line.h"

#include <string>
#include <vector>

namespace app {

// The options: --name TEXT, --amount N, --life YEARS, --rate PERCENT, --tax PERCENT,
// --residual N, --class YEARS, --flows N,N,... (one cash flow a year of the life); each value
// may also follow its option after "=". A refused value ends with ExitUsage, naming its option
// and the field's message.
[[noreturn]] void RunInvestCommand(const Arguments& rest, const StartLinks& links);

// Takes the options into the investment record field by field with the form's checks and
// computes the report; false with the refusal (the option and the field's message) when a
// value is refused or the options cannot be read.
bool ComputeInvestmentFromOptions(const std::vector<std::string>& rest, std::string& refusal);

// The report as printed, for the record after a computation.
std::string InvestmentReportText();

}  // namespace app
