#include "resident/popup_entry.h"

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/engine.h"
#include "resident/memory_swap.h"

namespace resident {

namespace {

using machine::Regs;

// The vectors whose run-time library handlers a pop-up puts back (3Fh apart: read later).
constexpr uint8_t RuntimeVectors[] = {0x02, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
                                      0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x75};

void CriticalError(Engine& e, Regs& r) {
  e.CriticalErrorSeen = true;
  e.CriticalErrorCode = static_cast<uint16_t>(CriticalErrorBase + (r.DI & 0x1F));
  r.SetAL(e.Block.Dos.Dos3OrLater ? 3 : 0);  // fail; DOS 2 knows only ignore
}

void FilterDos(Engine& e, Regs& r) {
  bool outer = e.CriticalErrorSeen;
  e.CriticalErrorSeen = false;
  e.M.CallFar(e.FilteredDos, r);
  if (e.CriticalErrorSeen) {
    r.Carry = true;
    r.AX = e.CriticalErrorCode;
  }
  e.CriticalErrorSeen = outer || e.CriticalErrorSeen;
}

// The PSP calls; DOS 2 needs the critical-error flag set around them.
template <typename Call>
void GuardedPspCall(Engine& e, Call call) {
  uint32_t flag = machine::Linear(e.Block.Dos.CriticalErrorFlag);
  if (e.Block.Dos.Dos2Precaution) e.M.PokeByte(flag, 0xFF);
  call();
  if (e.Block.Dos.Dos2Precaution) e.M.PokeByte(flag, 0x00);
}

void PutBackRuntimeHandlers(Engine& e) {
  for (uint8_t v : RuntimeVectors) e.M.SetVector(v, e.Block.AtStart[v]);
  if (e.Block.Runtime3FRead) e.M.SetVector(0x3F, e.Block.Runtime3F);
}

// Steps with the program's image in memory: its context, the routine, and the way back.
void RunRoutine(Engine& e, FarPtr routine) {
  machine::Machine& m = e.M;
  ManagerBlock& b = e.Block;
  FarPtr savedDos = m.GetVector(machine::vec::Dos);
  bool breakChecking = machine::DosGetBreakChecking(m);
  machine::DosSetBreakChecking(m, false);
  PutBackRuntimeHandlers(e);
  e.FilteredDos = savedDos;
  e.CriticalErrorSeen = false;
  m.SetVector(machine::vec::Dos, e.DosFilter);
  FarPtr interruptedDta = machine::DosGetDta(m);
  machine::DosSetDta(m, b.Dos.Dta);
  if (b.Dos.MousePresent) machine::MouseHide(m);
  b.ExitResumeArmed = true;
  // The program may end inside the routine: the exit handler decides what stays, and the
  // routine returns.
  Regs r;
  m.CallFar(routine, r);
  b.ExitResumeArmed = false;
  m.SetVector(machine::vec::Dos, savedDos);
  SwapOut(e);
  if (b.Dos.MousePresent) machine::MouseShow(m);
  machine::DosSetDta(m, interruptedDta);
  machine::DosSetBreakChecking(m, breakChecking);
  if (b.RetireAfterPopup && !b.Retired) TakeOutOfService(e);
  b.RetireAfterPopup = false;
}

}  // namespace

void InstallPopupRoutines(Engine& e) {
  e.BareReturn = e.M.AddHandler([](Regs&) {}, {{machine::OpIret}, 0});
  e.CriticalErrorHandler =
      e.M.AddHandler([&e](Regs& r) { CriticalError(e, r); }, {{0x50, 0x8B, 0xC7}, 0});
  e.DosFilter = e.M.AddHandler([&e](Regs& r) { FilterDos(e, r); }, {{0x9C, 0x2E, 0xFF}, 0});
  e.UnloadEntryRoutine = e.M.AddHandler(
      [&e](Regs&) {
        if (e.Block.UnloadEntryNumber != 0) RunPopup(e, e.Block.UnloadEntryNumber);
      },
      {{0x55, 0x1E}, 0});
}

void TryPopup(Engine& e) {
  ManagerBlock& b = e.Block;
  InterruptsOff off(e.M);
  if (b.PopupsEnabled != 1 || b.PendingTicks == 0 || b.BusyFlags != 0) return;
  b.PopupsEnabled = 0;
  if (InDosFlag(e) != 0 || CriticalErrorFlag(e) != 0) {
    b.PopupsEnabled = 1;  // the request stays pending
    return;
  }
  StartPopup(e);
}

void StartPopup(Engine& e) {
  ManagerBlock& b = e.Block;
  SetPendingTicks(e, 0);
  uint8_t entry = b.PendingPopup;
  bool wereEnabled = e.M.DisableInterrupts();
  e.M.RestoreInterrupts(true);  // the pop-up runs with interrupts enabled
  if (e.M.ScreenFitsPopup()) RunPopup(e, entry);
  e.M.RestoreInterrupts(wereEnabled);
  b.PopupTable[entry].Requested = false;
  if (!b.Retired) b.PopupsEnabled = 1;
}

void RunPopup(Engine& e, uint8_t entry) {
  machine::Machine& m = e.M;
  ManagerBlock& b = e.Block;
  SwapBlock& s = e.Swap;
  if (entry < 1 || entry > PopupEntries || b.PopupTable[entry].Routine == machine::NullFar) return;
  FarPtr routine = b.PopupTable[entry].Routine;
  if (!b.Dos.NetLoginAtStart && machine::NetworkObjectId(m) != 0) return;
  b.BusyFlags |= BusyPopup;
  uint16_t interruptedPsp = 0;
  GuardedPspCall(e, [&] { interruptedPsp = machine::DosGetPsp(m); });
  GuardedPspCall(e, [&] { machine::DosSetPsp(m, b.Dos.Psp); });
  if (s.Store == SwapStore::Disk) {
    s.SwapError = 0;
    machine::DosResult found = machine::DosGetAttributes(m, s.SwapFile1);
    if (!found.Ok) s.SwapError = found.Value;
  }
  if (s.SwapError != 0)
    Beep(e);
  else if (SwapIn(e))
    RunRoutine(e, routine);
  GuardedPspCall(e, [&] { machine::DosSetPsp(m, interruptedPsp); });
  b.BusyFlags &= static_cast<uint16_t>(~BusyPopup);
  if (s.ReleaseAfterPopup) ReleaseResidentMemory(e);
}

}  // namespace resident
