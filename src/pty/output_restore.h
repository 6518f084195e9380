// Putting the shell's terminal state aside for a pop-up and giving it back: before the pop-up
// draws, the terminal is put into a known state (any open sequence or string ended, G0 ASCII and shifted in,
// insert and origin modes off, the whole screen as scroll region, auto-wrap on, the plain pen,
// reports of the mouse, focus and pastes off, keys unmodified, no hyperlink); after the shell's cells are repainted, what the
// shell's programs had set is put back (scroll region and origin mode, the cursor's place and its
// wait to wrap, the pen, character sets and shift, the modes, the cursor's shape if it was ever
// set, its visibility, the hyperlink left open).
#pragma once

#include <string>

#include "pty/output_state.h"

namespace pty {

// The bytes that put the terminal into the known state, whatever sequence or string it holds
// open (EndAnyStringBytes first).
std::string PopupStateBytes(const OutputState& state);

// Where the shell's cursor stands (0-based, on the whole screen) and, for a cursor that waits to
// wrap, the bytes that write the cell under it again in its own pen.
struct ShellCursor {
  int Row = 0;
  int Column = 0;
  std::string CellUnder;
};

// The bytes that give the shell's state back over its repainted cells, from the known state.
std::string ShellStateBytes(const OutputState& state, const ShellCursor& cursor);

}  // namespace pty
