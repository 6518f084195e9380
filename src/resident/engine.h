// The residency engine of one copy of the program: the Machine it runs on, its records in the
// program's data, and its resident stub (the manager block, the swap block, the far addresses
// of its own handlers and routines). Every operation of the engine takes it; nothing here knows
// which machine it is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "machine/machine.h"
#include "resident/manager_block.h"
#include "resident/program_data.h"
#include "resident/swap_block.h"

namespace resident {

using Routine = std::function<void()>;
struct Engine;
// The program's own pop-up routine: called straight from its handler, with the engine it runs in
// (whose machine it ends the program on).
using ProgramRoutine = void (*)(Engine&);

struct Engine {
  Engine(machine::Machine& machine, ProgramData& program);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  machine::Machine& M;
  ProgramData& Program;
  ManagerBlock Block;
  SwapBlock Swap;

  // The manager's own handlers (by vector) and routines.
  std::array<FarPtr, 256> Own{};
  FarPtr BareReturn = machine::NullFar;
  FarPtr CriticalErrorHandler = machine::NullFar;
  FarPtr DosFilter = machine::NullFar;
  FarPtr UnloadEntryRoutine = machine::NullFar;
  // While a pop-up runs: DOS's handler behind the filter, and the critical error it reported.
  FarPtr FilteredDos = machine::NullFar;
  bool CriticalErrorSeen = false;
  uint16_t CriticalErrorCode = 0;
};

// Clears the interrupt flag for its lifetime and then puts it back as it was.
class InterruptsOff {
 public:
  explicit InterruptsOff(machine::Machine& m) : m_(m), was_(m.DisableInterrupts()) {}
  ~InterruptsOff() { m_.RestoreInterrupts(was_); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  machine::Machine& m_;
  bool was_;
};

// Sets bits of BusyFlags for its lifetime.
class BusyWhile {
 public:
  BusyWhile(ManagerBlock& block, uint16_t bits) : block_(block), bits_(bits) {
    block_.BusyFlags |= bits_;
  }
  ~BusyWhile() { block_.BusyFlags &= static_cast<uint16_t>(~bits_); }
  BusyWhile(const BusyWhile&) = delete;
  BusyWhile& operator=(const BusyWhile&) = delete;

 private:
  ManagerBlock& block_;
  uint16_t bits_;
};

// A routine of the program made callable by far address (pop-up routines, the unload handler).
FarPtr AddRoutine(Engine& e, Routine routine);
FarPtr AddRoutine(Engine& e, ProgramRoutine routine);
// Writes the line on the console (DOS handle 1) and ends the program with the exit code.
void EndWithMessage(Engine& e, const char* text, uint8_t exitCode);
// One BEL character on handle 1.
void Beep(Engine& e);
uint8_t InDosFlag(const Engine& e);
// Sets the pending request's countdown; the machine's ticks are wanted exactly while it runs.
void SetPendingTicks(Engine& e, uint16_t ticks);
uint8_t CriticalErrorFlag(const Engine& e);

}  // namespace resident
