// Swapping the program's image in for a pop-up and out after it: the mouse handler set aside,
// the memory-control-block patch, the vector table exchanged with the saved copy, Ctrl-Break,
// Ctrl-C and the critical error pointed at the manager, the swap messages; what a failed
// exchange leaves (the copy taken out of service, the interrupted program kept intact); and the
// release of everything after an unload.
#pragma once

namespace resident {

struct Engine;

// Brings the program's image in. False when it could not: nothing of the interrupted program
// has changed then, and the pop-up must not run.
bool SwapIn(Engine& e);
void SwapOut(Engine& e);
// Exchanges the interrupt vector table with SavedVectorTable, with interrupts disabled.
void ExchangeVectorTable(Engine& e);
// The fatal-error message on row 25, then the copy is taken out of service for good: pop-ups
// refused, its record unlinked, its hooks released where it still holds them, its store
// released. Pre: the vector table holds the running system's vectors.
void FatalSwapError(Engine& e);
void TakeOutOfService(Engine& e);
// After an accepted unload, at the very end of the pop-up: environment, store, own block.
void ReleaseResidentMemory(Engine& e);

}  // namespace resident
