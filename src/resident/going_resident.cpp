#include "resident/going_resident.h"

#include "machine/machine_calls.h"
#include "resident/engine.h"
#include "resident/swap_store.h"

namespace resident {

namespace {

// The vectors the run-time library took over at start; they get back their handlers from
// before the program started.
constexpr uint8_t RuntimeVectors[] = {0x00, 0x02, 0x1B, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};

}  // namespace

uint16_t ProgramParagraphs(Engine& e) {
  return static_cast<uint16_t>(e.M.HeapTopSegment() - e.Block.Dos.Psp + 1);
}

bool StayResidentSwapped(Engine& e, uint16_t keepParagraphs, uint8_t exitCode,
                         const char* swapFile1, const char* swapFile2, bool swap) {
  machine::Machine& m = e.M;
  ManagerBlock& b = e.Block;
  uint8_t popupsEnabled = b.PopupsEnabled;
  b.PopupsEnabled = 0;
  if (e.Program.SideKickPresent || keepParagraphs < ProgramParagraphs(e) ||
      keepParagraphs > b.Dos.BlockParagraphs) {
    b.PopupsEnabled = popupsEnabled;
    return false;
  }
  e.Swap.KeepParagraphs = keepParagraphs;
  uint16_t freeList = m.FreeListSegment();
  uint16_t end = static_cast<uint16_t>(b.Dos.Psp + keepParagraphs);
  m.MoveFreeList(end);
  e.Program.ResidentFlag = true;
  for (uint8_t v : RuntimeVectors) m.SetVector(v, m.VectorAtProgramStart(v));
  if (swap) {
    e.Program.SwapRequested = true;
    if (!SetUpSwapStore(e, end, swapFile1, swapFile2)) {
      m.MoveFreeList(freeList);
      e.Program.ResidentFlag = false;
      b.PopupsEnabled = popupsEnabled;
      return false;
    }
  }
  b.PopupsEnabled = popupsEnabled;
  if (machine::DosKeepResident(m, swap ? ResidentStubParagraphs : keepParagraphs, exitCode))
    return true;
  // Refused by the machine.
  m.MoveFreeList(freeList);
  e.Program.ResidentFlag = false;
  return false;
}

}  // namespace resident
