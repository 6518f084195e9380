#include "resident/swap_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/engine.h"
#include "resident/swap_exchange.h"

namespace resident {

namespace {

constexpr const char* ExpandedMemoryDevice = "EMMXXXX0";
constexpr const char* SwapAbortMessage = "Error attempting to swap memory - program aborting";

uint16_t PagesFor(uint32_t bytes) {
  return static_cast<uint16_t>((bytes + PageBytes - 1) / PageBytes);
}

int64_t RegionBytes(const Engine& e, uint16_t end) {
  return static_cast<int64_t>(machine::Linear(end, 0)) -
         static_cast<int64_t>(machine::Linear(e.Block.Dos.Psp, 0) + SwapRegionOffset);
}

bool SaveToExpanded(Engine& e) {
  SwapBlock& s = e.Swap;
  if (!machine::EmsSavePageMap(e.M, s.EmsHandle).Ok()) return false;
  bool ok = true;
  for (uint16_t page = 0; ok && page < s.EmsPages; ++page) {
    ok = machine::EmsMap(e.M, s.EmsHandle, page, 0).Ok();
    if (!ok) break;
    uint32_t offset = page * PageBytes;
    std::span<uint8_t> piece(s.Piece.data(), std::min(PageBytes, s.SwapSize - offset));
    e.M.ReadMemory(s.RegionStart + offset, piece);
    e.M.WriteMemory(machine::Linear(s.PageFrame, 0), piece);
  }
  machine::EmsRestorePageMap(e.M, s.EmsHandle);
  return ok;
}

bool NameUsable(const char* name) {
  size_t length = std::strlen(name);
  return length >= 1 && length < static_cast<size_t>(SwapNameField);
}

// The first save failed: nothing of the store is left behind, and the program ends.
void AbortSave(Engine& e) {
  ReleaseStore(e);
  EndWithMessage(e, SwapAbortMessage, 1);
}

}  // namespace

void LookUpExtendedMemory(Engine& e) {
  SwapBlock& s = e.Swap;
  s.ExtendedMemory = false;
  if (machine::DosVersion(e.M).Major < 3) return;
  machine::Regs r;
  r.AX = 0x4300;
  e.M.Raise(machine::vec::Multiplex, r);
  if (r.AL() != 0x80) return;
  r = {};
  r.AX = 0x4310;
  e.M.Raise(machine::vec::Multiplex, r);
  s.ExtendedMemoryEntry = r.EsBx();
  s.ExtendedMemory = s.ExtendedMemoryEntry != machine::NullFar;
}

bool ExtendedMemoryPresent(const Engine& e) { return e.Swap.ExtendedMemory; }

bool ExpandedMemoryManagerPresent(Engine& e) {
  machine::Machine& m = e.M;
  FarPtr driver = m.GetVector(machine::vec::Expanded);
  if (driver == machine::NullFar || m.ReadCode(driver, 0) == machine::OpIret) return false;
  machine::DosResult device = machine::DosOpen(m, ExpandedMemoryDevice, 2);
  if (!device.Ok) return false;
  machine::DosResult info = machine::DosIoctl(m, 0x00, device.Value);
  machine::DosResult ready = machine::DosIoctl(m, 0x07, device.Value);
  bool present = info.Ok && (info.Value & 0x80) && ready.Ok && ready.Value != 0;
  const DosState& dos = e.Block.Dos;
  if (present && (dos.Major > 3 || (dos.Major == 3 && dos.Minor >= 10))) {
    machine::DosResult remote = machine::DosIoctl(m, 0x0A, device.Value);
    present = remote.Ok && !(remote.Value & 0x8000);
  }
  machine::DosClose(m, device.Value);
  return present;
}

bool ExpandedMemoryFits(Engine& e, uint16_t paragraphs) {
  if (!ExpandedMemoryAllowed || !ExpandedMemoryManagerPresent(e)) return false;
  machine::EmsResult frame = machine::EmsPageFrame(e.M);
  if (!frame.Ok() || frame.Value == 0) return false;
  int64_t bytes = RegionBytes(e, static_cast<uint16_t>(e.Block.Dos.Psp + paragraphs));
  machine::EmsResult free = machine::EmsFreePages(e.M);
  return bytes > 0 && free.Ok() && free.Value >= PagesFor(static_cast<uint32_t>(bytes));
}

void SetSwapMessages(Engine& e, bool show) { e.Swap.ShowMessages = show; }

bool SetUpSwapStore(Engine& e, uint16_t end, const char* name1, const char* name2) {
  SwapBlock& s = e.Swap;
  int64_t bytes = RegionBytes(e, end);
  if (bytes <= 0) return false;
  s.RegionStart = machine::Linear(e.Block.Dos.Psp, 0) + SwapRegionOffset;
  s.SwapSize = static_cast<uint32_t>(bytes);
  s.Piece.assign(2 * PageBytes, 0);
  if (ExpandedMemoryFits(e, static_cast<uint16_t>(end - e.Block.Dos.Psp))) {
    s.PageFrame = machine::EmsPageFrame(e.M).Value;
    s.EmsPages = PagesFor(s.SwapSize);
    machine::EmsResult handle = machine::EmsAllocate(e.M, s.EmsPages);
    if (handle.Ok()) {
      s.EmsHandle = handle.Value;
      s.Store = SwapStore::Expanded;
      if (!SaveImageToStore(e)) AbortSave(e);
      return true;
    }
  }
  if (!NameUsable(name1) || !NameUsable(name2)) return false;
  std::strcpy(s.SwapFile1, name1);
  std::strcpy(s.SwapFile2, name2);
  uint8_t drive =
      name1[1] == ':'
          ? static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name1[0])) - 'A' + 1)
          : static_cast<uint8_t>(machine::DosCurrentDrive(e.M) + 1);
  if (machine::DosFreeSpace(e.M, drive) <= 2 * static_cast<int64_t>(s.SwapSize)) return false;
  s.Store = SwapStore::Disk;
  s.Incoming.assign(s.SwapSize, 0);
  if (!SaveImageToStore(e)) AbortSave(e);
  return true;
}

bool SaveImageToStore(Engine& e) {
  SwapBlock& s = e.Swap;
  bool saved = false;
  if (s.Store == SwapStore::Expanded) {
    saved = SaveToExpanded(e);
  } else if (s.Store == SwapStore::Disk) {
    machine::DosSetAttributes(e.M, s.SwapFile1, 0);
    machine::DosSetAttributes(e.M, s.SwapFile2, 0);
    saved = WriteRegionToFile(e, s.SwapFile1, &s.File1Sum);
  }
  if (saved) s.StoreInUse = s.ImageStored = true;
  for (size_t v = 0; v < s.SavedVectorTable.size(); ++v)
    s.SavedVectorTable[v] = e.M.GetVector(static_cast<uint8_t>(v));
  return saved;
}

void ReleaseStore(Engine& e) {
  SwapBlock& s = e.Swap;
  if (s.Store == SwapStore::Expanded) {
    machine::EmsRelease(e.M, s.EmsHandle);
  } else if (s.Store == SwapStore::Disk) {
    ClearAndDelete(e, s.SwapFile1);
    ClearAndDelete(e, s.SwapFile2);
  }
  s.Store = SwapStore::None;
  s.StoreInUse = s.ImageStored = false;
}

}  // namespace resident
