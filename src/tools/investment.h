// The capital-investment analysis: the form, its computation and the report, with the commands
// that start over, change the data, show the instructions or leave.
#pragma once

namespace tools {

// Runs the analysis until Esc; leaves the whole screen cleared to white on blue.
void RunInvestmentAnalysis();
// An empty form: no texts or figures, the field places set, first entry.
void ResetInvestment();

}  // namespace tools
