// The simulated machine's devices at the bottom of their vectors: the video BIOS over the text
// screen in memory, the expanded-memory driver with its page frame, the mouse driver and the
// multiplex interrupt's extended-memory driver answer.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace support {

class SimulatedMachine;

// Installs the video BIOS (10h) and the multiplex interrupt (2Fh).
void InstallSimulatedDevices(SimulatedMachine& m);
void SimulatedEmsCall(SimulatedMachine& m, machine::Regs& r);
void SimulatedMouseCall(SimulatedMachine& m, machine::Regs& r);

void VideoSetModeDirect(SimulatedMachine& m, uint8_t mode);
uint8_t VideoColumns(uint8_t mode);
// The linear address of a text cell (column and row from 0) in the current mode.
uint32_t TextCellLinear(const SimulatedMachine& m, int column, int row);
std::vector<uint8_t> SimulatedExpandedPage(SimulatedMachine& m, uint16_t handle, uint16_t page);

}  // namespace support
