// Covering the shell's screen with a pop-up and giving it back: the terminal's size followed,
// the notice of a terminal too small, the alternate screen the pop-up draws on over the shell's
// normal one (where the terminal has none, the pop-up's hidden cursor parked while it waits),
// the shell's cells around the pop-up, the repaint from the mirror and the recorded state.
#pragma once

#include "pty/pty_host_state.h"

namespace pty {

void ReadTerminalSize(int& rows, int& columns);
// Gives the shell and the mirror the terminal's present size when it has changed.
void FollowTerminalSize(Host& h);
// The pop-up is over and the screen is not held: the shell's cells and state are repainted, and
// (resume) the piece its output broke off in is begun again for the rest to complete.
void RepaintIfCovered(Host& h, bool resume = true);
// The pop-up is about to wait for a key. Over the shell's normal screen, a cursor the pop-up
// hides is moved to the top left, above every row of the pop-up: a terminal that shrinks drops
// rows below its cursor and pushes those above it into its scrollback, where the pop-up's would
// stay after it. One move a wait, and only after something was drawn; the next frame places the
// cursor itself (a hidden cursor's place is never relied on). A cursor the pop-up shows stays
// where the user types.
void ParkCursor(Host& h);

}  // namespace pty
