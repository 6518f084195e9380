// the capital-investment analysis.
#pragma once

namespace tools {

void RunInvestmentAnalysis();

}  // namespace tools
