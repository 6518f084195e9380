// The manager's interrupt handlers: the keyboard (09h) that sees the hot key, the timer tick
// (08h) and the DOS idle call (28h) that start a pending pop-up at a safe moment, the keyboard
// BIOS (16h) that also answers the module query, and the chaining pattern with which every
// watched interrupt (05h, 10h, 13h, 14h, 17h, 25h, 26h) marks itself busy.
#pragma once

#include "machine/machine.h"

namespace resident {

struct Engine;

// Gives each watched vector its handler's far address (Engine::Own); called once per engine.
void InstallManagerHandlers(Engine& e);

// The handlers' bodies.
void KeyboardHandler(Engine& e, machine::Regs& r);
void TimerHandler(Engine& e, machine::Regs& r);
void IdleHandler(Engine& e, machine::Regs& r);
void KeyboardBiosHandler(Engine& e, machine::Regs& r);
// Calls the previous handler of the vector with its busy bit set (unless already set).
void ChainWatched(Engine& e, uint8_t vector, uint16_t busyBit, machine::Regs& r);

}  // namespace resident
