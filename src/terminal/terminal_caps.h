// What the terminal can show, from its terminfo entry and the environment: whether it moves the
// cursor at all, its colours, the cursor's shape, and how it draws lines.
#pragma once

#include "os/environment.h"
#include "terminal/terminal_output.h"

namespace terminal {

TerminalCaps DetectTerminalCaps(const os::Environment& environment);

// The colour support given the terminfo colour count (-1 unknown), whether terminfo promises
// 24-bit colour (the Tc or RGB capability), and the environment: NO_COLOR asks for none;
// 24-bit colour where COLORTERM or terminfo says so, but never under GNU screen (which cannot
// show it), unless tmux runs inside it (tmux turns 24-bit colour into what its terminal takes).
ColourSupport ColourSupportIn(int terminfoColours, bool terminfoTrueColour,
                              const os::Environment& environment);

}  // namespace terminal
