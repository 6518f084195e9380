// ManagerBlock: the pop-up manager's records in the resident stub - the hook table, the busy
// flags, the pending request, the pop-up and hot-key tables, the module record, the DOS state
// read at start and the handlers the manager chains to.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"
#include "machine/module_record.h"

namespace resident {

using machine::FarPtr;

constexpr int HookSlots = 15;
constexpr int PopupEntries = 8;
constexpr int MaxHotKeyScan = 88;
constexpr uint16_t RequestTicks = 36;  // about two seconds of timer ticks
constexpr int ModuleNameMax = 20;
constexpr uint16_t ModuleTag = machine::ModuleRecordTag;

// BusyFlags: the previous handler of that interrupt is running under the manager's handler.
constexpr uint16_t Busy05 = 1 << 0, Busy08 = 1 << 1, Busy09 = 1 << 2, Busy10 = 1 << 3,
                   Busy13 = 1 << 4, Busy14 = 1 << 5, Busy16 = 1 << 6, Busy17 = 1 << 7,
                   Busy25 = 1 << 8, Busy26 = 1 << 9, Busy28 = 1 << 10, BusyPopup = 1 << 11;

// The interrupts the manager takes over: slot, busy bit, and whether only a DOS reporting major
// version 10 or higher gets the handler. Taken over in this order, the late ones last.
struct WatchedVector {
  uint8_t Vector;
  uint8_t Slot;
  uint16_t Busy;
  bool OnlyFromVersion10;
};
constexpr WatchedVector WatchedVectors[] = {
    {0x05, 1, Busy05, false},  {0x08, 2, Busy08, false},  {0x09, 3, Busy09, false},
    {0x13, 5, Busy13, false},  {0x16, 7, Busy16, false},  {0x25, 9, Busy25, false},
    {0x26, 10, Busy26, false}, {0x28, 11, Busy28, false}, {0x10, 4, Busy10, true},
    {0x14, 6, Busy14, true},   {0x17, 8, Busy17, true},
};

struct HookSlot {
  uint8_t Vector = 0;
  FarPtr Previous = machine::NullFar;
  FarPtr Own = machine::NullFar;
  bool Active = false;
};

// A pop-up entry: its routine (none: a free entry) and whether it is requested or running. The
// routine runs on the call chain of the interrupt that starts it; there is no stack of its own.
struct PopupEntry {
  FarPtr Routine = machine::NullFar;
  bool Requested = false;
};

struct HotKeyBinding {
  uint8_t Entry = 0;  // 0: no entry bound to this scan code
  uint8_t Mask = 0;
};

using machine::ModuleRecord;

struct DosState {
  FarPtr InDosFlag = machine::NullFar;
  FarPtr CriticalErrorFlag = machine::NullFar;
  bool CriticalErrorKnown = false;
  bool Dos3OrLater = false;
  bool Dos2Precaution = false;  // DOS 2: the critical-error flag guards the PSP calls
  uint8_t Major = 0, Minor = 0;
  uint16_t Psp = 0;
  uint16_t BlockParagraphs = 0;
  FarPtr Dta = machine::NullFar;
  bool EnhancedKeyboard = false;
  bool MousePresent = false;
  bool NetLoginAtStart = false;
};

struct ManagerBlock {
  std::array<HookSlot, HookSlots + 1> HookTable{};  // slots 1-15
  uint16_t BusyFlags = 0;
  uint8_t PopupsEnabled = 0;
  uint8_t PendingPopup = 0;
  uint16_t PendingTicks = 0;                              // 0: no request
  std::array<PopupEntry, PopupEntries + 1> PopupTable{};  // entries 1-8
  std::array<HotKeyBinding, MaxHotKeyScan + 1> HotKeyTable{};
  ModuleRecord Record;
  char ModuleName[ModuleNameMax + 1] = {};
  bool ModulePublished = false;
  bool RecordLinked = false;  // the record was linked into the chain once
  uint8_t UnloadEntryNumber = 0;
  DosState Dos;
  // The handlers read at program start: each manager handler chains to these; those of 02h,
  // 34h-3Eh and 75h are the run-time library's, put back at each pop-up with that of 3Fh.
  std::array<FarPtr, 256> AtStart{};
  FarPtr Runtime3F = machine::NullFar;
  bool Runtime3FRead = false;
  uint16_t FreeListAtStart = 0;
  // The pop-up routine is running: the exit handler may end it and carry on after it.
  bool ExitResumeArmed = false;
  // The program ended inside a pop-up and could not unload: out of service after it.
  bool RetireAfterPopup = false;
  // Unloaded, or out of service after a swap failure: every handler only passes calls on.
  bool Retired = false;
};

}  // namespace resident
