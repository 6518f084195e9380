// The simulated machine's DOS at the bottom of 21h: vectors, version and flags, PSP and DTA,
// Ctrl-Break checking, memory blocks, keep resident and end, files kept in memory with their
// attributes and the free space of the disk, the expanded-memory device, line input with its
// idle calls, and the network shell's request.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace support {

class SimulatedMachine;

void InstallSimulatedDos(SimulatedMachine& m);
// A DOS file name as the file table keys it: upper case, with its drive ("C:\NAME.EXT").
std::string SimulatedDosName(const SimulatedMachine& m, const std::string& name);
// Whether DOS can report this many free bytes exactly (as three 16-bit factors).
bool FreeSpaceRepresentable(int64_t bytes);

}  // namespace support
