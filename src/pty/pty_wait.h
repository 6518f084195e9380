// The pseudo-terminal host's wait step: one poll of every source (the terminal, the signals, the
// shell, the terminal taking output, the module socket) and the handling of what it found.
#pragma once

#include <string_view>

#include "pty/pty_host_state.h"

namespace pty {

enum class Waiting {
  Shell,  // no pop-up: the shell's output passes through, keys go to 09h
  Popup,  // a pop-up waits for a key: the shell is held (its output stays unread), the pop-up's
          // hidden cursor parked over the shell's normal screen (ParkCursor)
  Pause,  // a pop-up pauses: keys stay unread until it reads them
};

// Waits for the next event, at most limitMs (-1: no limit), and handles it. The pop-up console
// waits here for its keys (Popup): they are raised as 09h, the shell's output is not read.
void Step(Host& h, Waiting waiting, int limitMs = -1);
// What is queued for the terminal goes out as far as it takes it now.
void FlushTerminal(Host& h);

}  // namespace pty
