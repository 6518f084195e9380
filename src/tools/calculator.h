// the tape calculator.
#pragma once

namespace tools {

void RunCalculator();

}  // namespace tools
