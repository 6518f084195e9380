// Covering the shell's screen with a pop-up and giving it back: the terminal's size followed,
// the notice of a terminal too small, the repaint from the mirror and the recorded state.
#pragma once

#include "pty/pty_host_state.h"

namespace platform::inline pty {

void ReadTerminalSize(int& rows, int& columns);
// Gives the shell and the mirror the terminal's present size when it has changed.
void FollowTerminalSize(Host& h);
// The pop-up is over and the screen is not held: the shell's cells and state are repainted.
void RepaintIfCovered(Host& h);
// Asked before a pop-up is entered: on a terminal too small for it, the notice that says so
// stands over the shell's screen until the next key or for two seconds, and the shell's screen
// and state come back; nothing else happens.
bool PopupFits(Host& h);

}  // namespace platform::pty
