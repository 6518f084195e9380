// The terminal console: the kit's surface on the real terminal (raw mode, the alternate screen
// while the program draws, code page 437 as Unicode, the PC palette in the terminal's colours,
// only changed cells sent), terminal input decoded into PC keys, the bell as the speaker.
#pragma once

#include <string>

#include "terminal/console.h"

namespace terminal {

// Pre: standard input and output are the terminal.
bool OpenTerminalConsole(std::string& error);
Console& TheTerminalConsole();
// Restores the terminal (modes, cursor, normal screen); a message the program ends with is
// written after it, unwrapped, by the program's end.
void CloseTerminalConsole();

}  // namespace terminal
