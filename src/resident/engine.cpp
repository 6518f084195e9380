#include "resident/engine.h"

#include <string>

#include "machine/machine_calls.h"
#include "resident/interrupt_handlers.h"
#include "resident/popup_entry.h"

namespace resident {

Engine::Engine(platform::Machine& machine, ProgramData& program) : M(machine), Program(program) {
  InstallManagerHandlers(*this);
  InstallPopupRoutines(*this);
}

FarPtr AddRoutine(Engine& e, Routine routine) {
  const platform::HandlerCode entry{{0x55, 0x8B, 0xEC}, 0};
  // A plain function (the program's pop-up routine) is called straight from its handler.
  if (void (*const* plain)() = routine.target<void (*)()>())
    return e.M.AddHandler([function = *plain](platform::Regs&) { function(); }, entry);
  return e.M.AddHandler([routine = std::move(routine)](platform::Regs&) { routine(); }, entry);
}

void EndWithMessage(Engine& e, const char* text, uint8_t exitCode) {
  std::string line = std::string(text) + "\r\n";
  platform::DosWrite(e.M, 1, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
  platform::DosEndProgram(e.M, exitCode);
}

void Beep(Engine& e) {
  const uint8_t bell = 0x07;
  platform::DosWrite(e.M, 1, {&bell, 1});
}

uint8_t InDosFlag(const Engine& e) { return e.M.PeekByte(platform::Linear(e.Block.Dos.InDosFlag)); }

void SetPendingTicks(Engine& e, uint16_t ticks) {
  bool wanted = ticks != 0;
  if (wanted != (e.Block.PendingTicks != 0)) e.M.TicksWanted(wanted);
  e.Block.PendingTicks = ticks;
}

uint8_t CriticalErrorFlag(const Engine& e) {
  return e.M.PeekByte(platform::Linear(e.Block.Dos.CriticalErrorFlag));
}

}  // namespace resident
