// The pop-up routine: what runs each time the hot key pops the program up over the interrupted
// one. It saves that program's cursor and screen, runs the main loop, and puts both back; on a
// screen it cannot pop up over (not an 80-column text mode) it only beeps.
#pragma once

namespace resident {
struct Engine;
}

namespace app {

// Where the program is to end inside the pop-up (a topic file missing), its message stays until
// a key is pressed, and the program ends through DOS on the engine's machine: the manager's exit
// handler makes that the pop-up's end, and the routine returns without putting the screen back
// (the host gives back what the pop-up covered).
void PopupRoutine(resident::Engine& e);

}  // namespace app
