#include "resident/swap_exchange.h"

#include <algorithm>

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/engine.h"

namespace resident {

namespace {

constexpr int MapAttemptsSwappingOut = 3;  // the interrupted program's memory must come back

// FNV-1a, 64 bits: any change of a swap file between its writing and its reading shows.
constexpr uint64_t SumStart = 0xcbf29ce484222325ull;

uint64_t AddToSum(uint64_t sum, std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) sum = (sum ^ byte) * 0x100000001b3ull;
  return sum;
}

uint32_t PieceLength(const SwapBlock& s, uint32_t offset, uint32_t piece) {
  return std::min(piece, s.SwapSize - offset);
}

bool MapPage(Engine& e, uint16_t page, int attempts) {
  for (int i = 0; i < attempts; ++i)
    if (machine::EmsMap(e.M, e.Swap.EmsHandle, page, 0).Ok()) return true;
  return false;
}

// Exchanges one page's share of the region with physical page 0 of the frame.
void ExchangePage(Engine& e, uint16_t page) {
  SwapBlock& s = e.Swap;
  uint32_t offset = page * PageBytes;
  uint32_t length = PieceLength(s, offset, PageBytes);
  std::span<uint8_t> region(s.Piece.data(), length);
  std::span<uint8_t> frame(s.Piece.data() + PageBytes, length);
  uint32_t frameLinear = machine::Linear(s.PageFrame, 0);
  e.M.ReadMemory(s.RegionStart + offset, region);
  e.M.ReadMemory(frameLinear, frame);
  e.M.WriteMemory(frameLinear, region);
  e.M.WriteMemory(s.RegionStart + offset, frame);
}

Exchange ExchangeExpanded(Engine& e, ExchangeDirection direction) {
  SwapBlock& s = e.Swap;
  bool in = direction == ExchangeDirection::In;
  bool mapSaved = machine::EmsSavePageMap(e.M, s.EmsHandle).Ok();
  if (!mapSaved) {
    s.SwapError = SwapErrorPageUnmapped;
    // Swapping in, nothing has changed yet. Swapping out, the interrupted program's memory
    // matters more than its page mapping: the exchange goes on.
    if (in) return Exchange::Failed;
  }
  uint16_t exchanged = 0;
  while (exchanged < s.EmsPages && MapPage(e, exchanged, in ? 1 : MapAttemptsSwappingOut))
    ExchangePage(e, exchanged++);
  Exchange outcome = mapSaved ? Exchange::Done : Exchange::Failed;
  if (exchanged < s.EmsPages) {
    s.SwapError = SwapErrorPageUnmapped;
    outcome = in ? Exchange::PageUnmapped : Exchange::Failed;
    // Exchanging a page again undoes it: the interrupted program keeps all of its memory.
    while (in && exchanged > 0) {
      if (!MapPage(e, --exchanged, MapAttemptsSwappingOut)) {
        outcome = Exchange::Failed;
        break;
      }
      ExchangePage(e, exchanged);
    }
  }
  if (mapSaved) machine::EmsRestorePageMap(e.M, s.EmsHandle);
  return outcome;
}

// Reads the whole file into the incoming buffer in 32 KB pieces; the region is not touched. A
// file that is short or whose bytes are not those written (its checksum differs) fails.
bool ReadFileWhole(Engine& e, const char* name) {
  SwapBlock& s = e.Swap;
  machine::DosResult open = machine::DosOpen(e.M, name, 0);
  if (!open.Ok) return false;
  bool ok = true;
  for (uint32_t offset = 0; ok && offset < s.SwapSize; offset += FilePieceBytes) {
    uint32_t length = PieceLength(s, offset, FilePieceBytes);
    machine::DosResult read =
        machine::DosRead(e.M, open.Value, {s.Incoming.data() + offset, length});
    ok = read.Ok && read.Value == length;
  }
  ok = ok && AddToSum(SumStart, {s.Incoming.data(), s.SwapSize}) == s.File1Sum;
  return machine::DosClose(e.M, open.Value).Ok && ok;
}

Exchange ExchangeDisk(Engine& e, ExchangeDirection direction) {
  SwapBlock& s = e.Swap;
  uint64_t file2Sum = 0;
  bool saved = WriteRegionToFile(e, s.SwapFile2, &file2Sum);
  if (!saved) ClearAndDelete(e, s.SwapFile2);
  // Swapping in, the region keeps the interrupted program; swapping out, its memory must come
  // back even though the program's own image cannot be kept.
  bool loaded = (saved || direction == ExchangeDirection::Out) && ReadFileWhole(e, s.SwapFile1);
  if (loaded) e.M.WriteMemory(s.RegionStart, {s.Incoming.data(), s.SwapSize});
  if (!saved || !loaded) {
    s.SwapError = SwapErrorDisk;
    return Exchange::Failed;
  }
  ClearAndDelete(e, s.SwapFile1);
  machine::DosSetAttributes(e.M, s.SwapFile2, 0);
  machine::DosRename(e.M, s.SwapFile2, s.SwapFile1);
  s.File1Sum = file2Sum;
  machine::DosSetAttributes(e.M, s.SwapFile1, machine::AttrHidden | machine::AttrSystem);
  return Exchange::Done;
}

}  // namespace

Exchange ExchangeWithStore(Engine& e, ExchangeDirection direction) {
  switch (e.Swap.Store) {
    case SwapStore::Expanded:
      return ExchangeExpanded(e, direction);
    case SwapStore::Disk:
      return ExchangeDisk(e, direction);
    case SwapStore::None:
      break;
  }
  return Exchange::Failed;
}

bool WriteRegionToFile(Engine& e, const char* name, uint64_t* sum) {
  SwapBlock& s = e.Swap;
  uint64_t written = SumStart;
  machine::DosResult created =
      machine::DosCreate(e.M, name, machine::AttrHidden | machine::AttrSystem);
  if (!created.Ok) return false;
  bool ok = true;
  for (uint32_t offset = 0; ok && offset < s.SwapSize; offset += FilePieceBytes) {
    uint32_t length = PieceLength(s, offset, FilePieceBytes);
    std::span<uint8_t> piece(s.Piece.data(), length);
    e.M.ReadMemory(s.RegionStart + offset, piece);
    written = AddToSum(written, piece);
    machine::DosResult put = machine::DosWrite(e.M, created.Value, piece);
    ok = put.Ok && put.Value == length;
  }
  if (sum) *sum = written;
  return machine::DosClose(e.M, created.Value).Ok && ok;
}

void ClearAndDelete(Engine& e, const char* name) {
  machine::DosSetAttributes(e.M, name, 0);
  machine::DosDelete(e.M, name);
}

}  // namespace resident
