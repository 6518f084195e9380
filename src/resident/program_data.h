// The residency engine's records that live in the program's own data: they are part of the
// program's image, swapped out with it while the program is resident and idle, so they are read
// only while the image is in memory (at start, while going resident, inside a pop-up).
#pragma once

#include <type_traits>

namespace resident {

struct ProgramData {
  bool SideKickPresent = false;
  bool HooksInstalled = false;
  bool HooksInstalledOnce = false;
  bool ResidentFlag = false;
  bool SwapRequested = false;
};

static_assert(std::is_trivially_copyable_v<ProgramData>);

// The swap-store settings: the store is expanded memory when it fits, else the disk.
constexpr bool ExpandedMemoryAllowed = true;
constexpr bool ExtendedMemoryAllowed = false;
constexpr bool PreferExpandedMemory = true;

}  // namespace resident
