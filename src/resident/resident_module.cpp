#include "resident/resident_module.h"

#include <cstring>
#include <string>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/memory_swap.h"
#include "resident/popup_entry.h"
#include "resident/popup_manager.h"

namespace resident {

bool AnswerModuleQuery(Engine& e, machine::Regs& r) {
  ManagerBlock& b = e.Block;
  if (!b.ModulePublished) return false;
  b.Record.Previous = nullptr;
  FarPtr address = e.M.AddressOf(&b.Record);
  if (r.AX == 0xF0F0) {
    r.AX = 0x0F0F;
    r.ES = machine::FarSegment(address);
    r.DI = machine::FarOffset(address);
  } else {
    r.AX = 0x1F1F;
    e.M.PokeDword(machine::BiosInterApplication, address);
  }
  return true;
}

ModuleRecord* QueryNewestModule(Engine& e) {
  machine::Machine& m = e.M;
  uint32_t kept = m.PeekDword(machine::BiosInterApplication);
  m.PokeDword(machine::BiosInterApplication, 0);
  machine::Regs r;
  r.AX = 0xF0F0;
  m.Raise(machine::vec::KeyboardBios, r);
  FarPtr found = r.AX == 0x0F0F ? r.EsDi() : machine::NullFar;
  if (found == machine::NullFar) {
    r = {};
    r.AX = 0xE0E0;
    m.Raise(machine::vec::KeyboardBios, r);
    if (r.AX == 0x1F1F) found = m.PeekDword(machine::BiosInterApplication);
  }
  m.PokeDword(machine::BiosInterApplication, kept);
  return static_cast<ModuleRecord*>(m.RecordAt(found));
}

ModuleRecord* FindResidentModule(Engine& e, std::string_view name) {
  for (ModuleRecord* r = QueryNewestModule(e); r; r = r->Next)
    if (r->Name && name == r->Name) return r;
  return nullptr;
}

bool ResidentModulePresent(Engine& e, std::string_view name) {
  return FindResidentModule(e, name) != nullptr;
}

void PublishModule(Engine& e, std::string_view name, Routine handler) {
  ManagerBlock& b = e.Block;
  if (!b.RecordLinked) {
    ModuleRecord* newest = QueryNewestModule(e);
    b.Record.Next = newest;
    if (newest) newest->Previous = &b.Record;
    size_t length = std::min<size_t>(name.size(), ModuleNameMax);
    std::memcpy(b.ModuleName, name.data(), length);
    b.ModuleName[length] = '\0';
    b.Record.Name = b.ModuleName;
    b.Record.Tag = ModuleTag;
    b.Record.Previous = nullptr;
    b.Record.Manager = &b;
    b.ModulePublished = true;
    b.RecordLinked = true;
  }
  b.Record.UnloadEntry = machine::NullFar;
  if (!handler) return;
  for (uint8_t n = 1; n <= PopupEntries; ++n) {
    if (b.PopupTable[n].Routine != machine::NullFar) continue;
    b.PopupTable[n] = {AddRoutine(e, std::move(handler)), false};
    b.UnloadEntryNumber = n;
    b.Record.UnloadEntry = e.UnloadEntryRoutine;
    return;
  }
}

void CallUnloadEntry(Engine& e, const ModuleRecord& record) {
  if (record.UnloadEntry == machine::NullFar) return;
  machine::Regs r;
  e.M.CallFar(record.UnloadEntry, r);
}

bool UnloadSucceeded(const ModuleRecord& record) { return record.UnloadResult == 1; }

Routine UnloadRequestHandler(Engine& e) {
  return [&e] { e.Block.Record.UnloadResult = UnloadSelf(e) ? 1 : 0; };
}

bool CanUnload(Engine& e) {
  if (!e.Program.ResidentFlag) return false;
  bool passed[256] = {};
  for (size_t slot = HookSlots; slot >= 1; --slot) {
    const HookSlot& h = e.Block.HookTable[slot];
    if (!h.Active) continue;
    // While a store is in use the saved table is the interrupted system's (we are popped up).
    FarPtr holder = e.Swap.StoreInUse ? e.Swap.SavedVectorTable[h.Vector] : e.M.GetVector(h.Vector);
    if (h.Vector == machine::vec::PrintScreen || holder == h.Own || passed[h.Vector]) {
      passed[h.Vector] = true;
      continue;
    }
    return false;
  }
  return true;
}

bool UnloadSelf(Engine& e) {
  if (!CanUnload(e)) return false;
  ManagerBlock& b = e.Block;
  b.PopupsEnabled = 0;
  e.Program.HooksInstalled = false;
  if (e.Swap.StoreInUse) {
    for (size_t slot = HookSlots; slot >= 1; --slot) {
      HookSlot& h = b.HookTable[slot];
      if (h.Active) e.Swap.SavedVectorTable[h.Vector] = h.Previous;
    }
  } else {
    ReleaseHookedVectors(e);
  }
  UnlinkModuleRecord(e);
  e.Swap.ReleaseAfterPopup = true;
  for (uint16_t handle = 0; handle < 20; ++handle) machine::DosClose(e.M, handle);
  b.Retired = true;  // a handler a later program still chains to only passes calls on
  return true;
}

void UnlinkModuleRecord(Engine& e) {
  ManagerBlock& b = e.Block;
  if (!b.ModulePublished) return;
  if (b.Record.Next) b.Record.Next->Previous = b.Record.Previous;
  if (b.Record.Previous) b.Record.Previous->Next = b.Record.Next;
  b.ModulePublished = false;
}

machine::ProgramExit ManagerExitHandler(Engine& e) {
  if (!e.Program.HooksInstalled) return machine::ProgramExit::Continues;
  ManagerBlock& b = e.Block;
  UnlinkModuleRecord(e);
  b.PopupsEnabled = 0;
  if ((b.BusyFlags & BusyPopup) && b.ExitResumeArmed) {
    // The program ends inside a pop-up: the pop-up ends as if its routine had returned, which
    // brings the interrupted program back. Unloaded, the memory is released after it; refused,
    // the copy is taken out of service once the interrupted system's vectors are back.
    if (UnloadSelf(e)) return machine::ProgramExit::PopupEnds;
    if (e.Program.ResidentFlag) {
      b.RetireAfterPopup = true;
      return machine::ProgramExit::PopupEnds;
    }
  }
  if (!e.Program.SwapRequested || !e.Swap.StoreInUse) ReleaseHookedVectors(e);
  return machine::ProgramExit::Continues;
}

}  // namespace resident
