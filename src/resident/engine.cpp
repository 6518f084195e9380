#include "resident/engine.h"

#include <string>

#include "machine/machine_calls.h"
#include "resident/interrupt_handlers.h"
#include "resident/popup_entry.h"

namespace resident {

Engine::Engine(machine::Machine& machine, ProgramData& program) : M(machine), Program(program) {
  InstallManagerHandlers(*this);
  InstallPopupRoutines(*this);
}

namespace {
// A routine's entry: the prologue a compiled far procedure begins with.
const machine::HandlerCode RoutineEntry{{0x55, 0x8B, 0xEC}, 0};
}  // namespace

FarPtr AddRoutine(Engine& e, Routine routine) {
  return e.M.AddHandler([routine = std::move(routine)](machine::Regs&) { routine(); },
                        RoutineEntry);
}

FarPtr AddRoutine(Engine& e, ProgramRoutine routine) {
  return e.M.AddHandler([&e, routine](machine::Regs&) { routine(e); }, RoutineEntry);
}

void EndWithMessage(Engine& e, const char* text, uint8_t exitCode) {
  std::string line = std::string(text) + "\r\n";
  machine::DosWrite(e.M, 1, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
  machine::DosEndProgram(e.M, exitCode);
}

void Beep(Engine& e) {
  const uint8_t bell = 0x07;
  machine::DosWrite(e.M, 1, {&bell, 1});
}

uint8_t InDosFlag(const Engine& e) { return e.M.PeekByte(machine::Linear(e.Block.Dos.InDosFlag)); }

void SetPendingTicks(Engine& e, uint16_t ticks) {
  bool wanted = ticks != 0;
  if (wanted != (e.Block.PendingTicks != 0)) e.M.TicksWanted(wanted);
  e.Block.PendingTicks = ticks;
}

uint8_t CriticalErrorFlag(const Engine& e) {
  return e.M.PeekByte(machine::Linear(e.Block.Dos.CriticalErrorFlag));
}

}  // namespace resident
