#include "resident/popup_manager.h"

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/resident_module.h"
#include "resident/sidekick.h"
#include "resident/swap_store.h"

namespace resident {

namespace {

constexpr const char* InstallFailedMessage = "Unable to install TSR manager";
constexpr uint16_t DosThreeZeroInDosOffset = 412;
constexpr uint16_t DosThreeZeroDistance = 426;

// The vectors whose handlers are read at start: those the manager chains to and those of the
// run-time library that every pop-up puts back.
constexpr uint8_t VectorsReadAtStart[] = {0x02, 0x05, 0x08, 0x09, 0x10, 0x13, 0x14, 0x16,
                                          0x17, 0x25, 0x26, 0x28, 0x34, 0x35, 0x36, 0x37,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x75};

FarPtr Offset(FarPtr p, int by) {
  return machine::MakeFar(machine::FarSegment(p),
                           static_cast<uint16_t>(machine::FarOffset(p) + by));
}

// Where this DOS version keeps its critical-error flag, relative to the InDOS flag.
void LocateDosFlags(Engine& e) {
  DosState& dos = e.Block.Dos;
  machine::DosVersionNumber version = machine::DosVersion(e.M);
  dos.Major = version.Major;
  dos.Minor = version.Minor;
  dos.Dos3OrLater = dos.Major >= 3;
  dos.InDosFlag = machine::DosInDosFlag(e.M);
  dos.CriticalErrorKnown = true;
  dos.Dos2Precaution = false;
  if (dos.Major == 2) {
    dos.CriticalErrorFlag = Offset(dos.InDosFlag, 1);
    dos.Dos2Precaution = true;
  } else if (dos.Major == 3 && dos.Minor == 0) {
    bool near = machine::FarOffset(dos.InDosFlag) == DosThreeZeroInDosOffset;
    dos.CriticalErrorFlag = Offset(dos.InDosFlag, near ? -1 : -DosThreeZeroDistance);
  } else if ((dos.Major == 3 && dos.Minor >= 10) || dos.Major == 4 || dos.Major == 5) {
    dos.CriticalErrorFlag = Offset(dos.InDosFlag, -1);
  } else {
    dos.CriticalErrorFlag = dos.InDosFlag;
    dos.CriticalErrorKnown = false;
  }
}

}  // namespace

void StartEngine(Engine& e) {
  LookUpExtendedMemory(e);
  StartManager(e);
}

void StartManager(Engine& e) {
  machine::Machine& m = e.M;
  ManagerBlock& b = e.Block;
  DosState& dos = b.Dos;
  m.AddExitHandler([&e] { return ManagerExitHandler(e); });
  b.FreeListAtStart = m.FreeListSegment();
  dos.NetLoginAtStart = machine::NetworkObjectId(m) != 0;
  dos.MousePresent =
      m.GetVector(machine::vec::Mouse) != machine::NullFar && machine::MouseReset(m);
  dos.Dta = machine::DosGetDta(m);
  dos.Psp = machine::DosGetPsp(m);
  dos.BlockParagraphs = static_cast<uint16_t>(m.PeekWord(machine::Linear(dos.Psp, 2)) - dos.Psp);
  dos.EnhancedKeyboard =
      (m.PeekByte(machine::BiosKeyboardStatus) & machine::EnhancedKeyboardBit) != 0;
  for (uint8_t v : VectorsReadAtStart) b.AtStart[v] = m.GetVector(v);
  LocateDosFlags(e);
  e.Program.HooksInstalled = true;
  CheckSideKick(e);
  for (bool late : {false, true}) {
    for (const WatchedVector& w : WatchedVectors) {
      if (w.OnlyFromVersion10 != late || (late && dos.Major < 10)) continue;
      if (!TakeOverVector(e, w.Slot, w.Vector)) EndWithMessage(e, InstallFailedMessage, 1);
    }
  }
  e.Program.HooksInstalledOnce = true;
}

bool TakeOverVector(Engine& e, int slot, uint8_t vector) {
  if (slot < 1 || slot > HookSlots) return false;
  HookSlot& h = e.Block.HookTable[static_cast<size_t>(slot)];
  if (h.Active) return false;
  h.Vector = vector;
  h.Previous = e.M.GetVector(vector);
  h.Own = e.Own[vector];
  e.M.SetVector(vector, h.Own);
  h.Active = true;
  return true;
}

void ReleaseHookedVectors(Engine& e) {
  for (size_t slot = HookSlots; slot >= 1; --slot) {
    HookSlot& h = e.Block.HookTable[slot];
    if (!h.Active) continue;
    e.M.SetVector(h.Vector, h.Previous);
    h = HookSlot{};
  }
}

namespace {

// Binds the hot key to the first free entry, its routine made callable only then.
template <typename R>
bool BindPopupRoutine(Engine& e, uint16_t hotKeyWord, R routine) {
  ManagerBlock& b = e.Block;
  uint8_t scan = static_cast<uint8_t>(hotKeyWord & 0xFF);
  uint8_t mask = static_cast<uint8_t>(hotKeyWord >> 8);
  if (scan == 0 || scan > MaxHotKeyScan || b.HotKeyTable[scan].Entry != 0) return false;
  for (uint8_t n = 1; n <= PopupEntries; ++n) {
    if (b.PopupTable[n].Routine != machine::NullFar) continue;
    b.PopupTable[n] = {AddRoutine(e, std::move(routine)), false};
    b.HotKeyTable[scan] = {n, mask};
    return true;
  }
  return false;
}

}  // namespace

bool DefinePopupRoutine(Engine& e, uint16_t hotKeyWord, Routine routine) {
  return BindPopupRoutine(e, hotKeyWord, std::move(routine));
}

bool DefinePopupRoutine(Engine& e, uint16_t hotKeyWord, ProgramRoutine routine) {
  return BindPopupRoutine(e, hotKeyWord, routine);
}

void EnablePopupHotKey(Engine& e) {
  ManagerBlock& b = e.Block;
  b.PopupsEnabled = 1;
  if (!b.Runtime3FRead) {
    b.Runtime3F = e.M.GetVector(0x3F);
    b.Runtime3FRead = true;
  }
}

bool SideKickPresent(const Engine& e) { return e.Program.SideKickPresent; }

}  // namespace resident
