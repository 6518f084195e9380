// Entering and leaving a pop-up: TryPopup's safety checks, the start of a taken request, and
// RunPopup - the switch to the program's own context (PSP, image, vectors, DOS filter, DTA,
// Ctrl-Break state), the call of the entry's routine and the way back. Also the manager's own
// routines that a pop-up installs: the bare interrupt return for Ctrl-Break and Ctrl-C, the
// critical-error handler and the DOS filter that turns a critical error into I/O error 150+.
#pragma once

#include <cstdint>

namespace resident {

struct Engine;

constexpr uint16_t CriticalErrorBase = 150;

void InstallPopupRoutines(Engine& e);
// Pre: interrupts may be in either state; the checks run with them disabled.
void TryPopup(Engine& e);
// The request is taken: runs the pending entry and re-arms the hot key.
void StartPopup(Engine& e);
void RunPopup(Engine& e, uint8_t entry);

}  // namespace resident
