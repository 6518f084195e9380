// ProgramImage: every record the program keeps across a run, in one trivially copyable block.
// While the program is resident and idle these bytes are swapped out.
#pragma once

#include <cstdint>
#include <type_traits>

#include "resident/program_data.h"
#include "state/calculator_state.h"
#include "state/investment_case.h"
#include "state/settings.h"
#include "state/topic_history.h"
#include "state/topic_lines.h"

namespace state {

constexpr int ScreenSaveBytes = 4000;
constexpr int FramePromptMax = 54;

struct ProgramImage {
  state::Settings Settings;
  state::DerivedSettings Derived;
  bool StandardOperation = false;
  bool TitlePending = false;
  char FramePrompt[FramePromptMax + 1] = {};
  uint8_t ScreenSaveBuffer[ScreenSaveBytes] = {};
  state::TopicBuffer Topic = {};
  state::TopicHistory History = {};
  state::CalculatorState Calculator = {};
  state::InvestmentCase Investment = {};
  resident::ProgramData Resident = {};
};

static_assert(std::is_trivially_copyable_v<ProgramImage>);

ProgramImage& Image();
// Back to the state of a program that has just started (tests use it between scenarios).
void ResetImage();

}  // namespace state
