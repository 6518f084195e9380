// Other programs on the simulated machine, as tests need them: a program loaded after the copy
// under test that takes over a vector (its handler chains to the one it replaced and counts its
// calls), and SideKick's timer handler with its signature and, where asked, its patch place.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace support {

class SimulatedMachine;

machine::FarPtr InstallLaterHandler(SimulatedMachine& m, uint8_t vector);
int LaterHandlerCalls(const SimulatedMachine& m, machine::FarPtr handler);
// The timer vector points at it afterwards. With the patch place, the sequence 8Ch CBh 3Bh C3h
// and the jump byte lie placeAt bytes after its entry.
machine::FarPtr InstallSideKick(SimulatedMachine& m, bool withPatchPlace, uint8_t jumpByte = 0x74,
                       uint8_t beforeSignature = 0x90, int placeAt = 40);

}  // namespace support
