// The investment analysis's screens: the instruction screen, and the form with its cash-flow
// grid, report block and command line, drawn from the record.
#pragma once

#include <string_view>

namespace tools {

// Window = full screen, white on blue, cleared: how every screen of the tool starts.
void ClearToolScreen();
// The instructions, until Enter.
void ShowInstructions();
// The whole form from the record in the program image.
void DrawInvestmentScreen();
// Writes the characters of a stored text as they are (a control character as its glyph) from the
// cursor to the right, never past the window's right edge; the cursor follows.
void WriteFieldText(std::string_view text);

}  // namespace tools
