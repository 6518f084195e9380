// The memory swapping's records in the resident stub: where the swap region lies, the store
// (expanded-memory handle and pages, or the two swap file names), the flags, the copy of the
// vector table, the memory-control-block patch, the interrupted program's mouse handler and the
// saved message row.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "machine/machine_calls.h"

namespace resident {

// The resident stub: the PSP and the manager's code and data, 413 paragraphs; the swap region
// starts inside its last paragraph.
constexpr uint16_t ResidentStubParagraphs = 413;
constexpr uint32_t SwapRegionOffset = 6602;  // from the PSP's first byte
constexpr uint32_t PageBytes = 16384;        // one expanded-memory page
constexpr uint32_t FilePieceBytes = 32768;   // one disk transfer
constexpr int SwapNameField = 68;            // a name of at most 67 characters and its NUL
constexpr int MessageRow = 24;               // the 25th row
constexpr uint8_t MessageAttr = 0x70;        // black on light grey

constexpr const char* SwapInMessage = "Swapping in...";
constexpr const char* SwapOutMessage = "Swapping out...";
constexpr const char* FatalSwapMessage =
    "Fatal error swapping between file and memory. Restart with <Ctrl>,<Alt><Del>.";
// The fatal message's second line: on this system no restart is needed.
constexpr const char* FatalSwapNote =
    "No restart is needed: Brixley has closed and your shell goes on. Press a key.";

enum class SwapStore : uint8_t { None, Expanded, Disk };

// SwapError values.
constexpr uint16_t SwapErrorPageUnmapped = 4;
constexpr uint16_t SwapErrorDisk = 5;

struct SavedRow {
  bool Saved = false;
  uint8_t Page = 0;
  uint8_t Columns = 0;
  machine::VideoCursor Cursor;
  std::array<uint16_t, 80> Cells{};  // character low, attribute high
};

struct SwapBlock {
  bool ExtendedMemory = false;  // an extended-memory driver answered at start
  FarPtr ExtendedMemoryEntry = machine::NullFar;
  uint32_t RegionStart = 0;  // linear
  uint32_t SwapSize = 0;
  uint16_t KeepParagraphs = 0;  // K: the block SwapIn claims while popped up
  SwapStore Store = SwapStore::None;
  uint16_t PageFrame = 0, EmsHandle = 0, EmsPages = 0;
  char SwapFile1[SwapNameField] = {};
  char SwapFile2[SwapNameField] = {};
  bool StoreInUse = false;
  bool ImageStored = false;
  bool ImageInMemory = false;
  // The checksum of what SwapFile1 holds, kept in the stub: a swap file is loaded back only
  // when it is whole and unchanged.
  uint64_t File1Sum = 0;
  bool ShowMessages = false;
  bool ReleaseAfterPopup = false;
  uint16_t SwapError = 0;
  std::array<FarPtr, 256> SavedVectorTable{};
  uint8_t McbType = 0;
  uint16_t McbSize = 0;
  machine::MouseEventHandler InterruptedMouseHandler;
  SavedRow Row;
  // Transfer space, set aside when the store is set up: one disk piece or two pages, and the
  // whole incoming image of a disk exchange (read completely before it replaces the region).
  std::vector<uint8_t> Piece;
  std::vector<uint8_t> Incoming;
};

}  // namespace resident
