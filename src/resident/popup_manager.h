// The pop-up manager's set-up: the start sequence run once at program start (exit handler,
// network and mouse checks, the DOS state, the SideKick check, the vectors taken over), and the
// operations with which the shell defines and arms its pop-up.
#pragma once

#include <cstdint>

#include "resident/engine.h"

namespace resident {

// At program start, after the screen kit: the extended-memory lookup, then the manager's
// start. Ends the program with "Unable to install TSR manager" (exit code 1) when a vector
// cannot be taken over.
void StartEngine(Engine& e);
void StartManager(Engine& e);
// Takes over a vector into a slot: fails when the slot is outside 1-15 or already active.
bool TakeOverVector(Engine& e, int slot, uint8_t vector);
// For slots 15 down to 1: an active slot's vector gets its previous handler back.
void ReleaseHookedVectors(Engine& e);
// Binds the hot key (shift mask high byte, scan code low byte) to a free pop-up entry.
bool DefinePopupRoutine(Engine& e, uint16_t hotKeyWord, Routine routine);
bool DefinePopupRoutine(Engine& e, uint16_t hotKeyWord, ProgramRoutine routine);
void EnablePopupHotKey(Engine& e);
bool SideKickPresent(const Engine& e);

}  // namespace resident
