// The end of the program. Every end goes through here, so that the terminal is restored and the
// lines of an ending message stay readable; tests and the resident engine install their own end.
#pragma once

namespace state {

enum class EndKind {
  Quiet,        // the user left the program: nothing of the screen is kept
  WithMessage,  // the lines written last are the message the user must read
};

// Ends the program; returns only where the end was a pop-up's (the program stays resident),
// with true.
using EndHandler = bool (*)(int exitCode, EndKind kind);

// Installs the routine that ends the program.
void SetEndHandler(EndHandler handler);
// Ends the program where no pop-up can be running (the roads of the command line).
[[noreturn]] void EndProgram(int exitCode, EndKind kind);
// Ends the program, or, inside a pop-up, the pop-up only: then it returns true, and the caller
// returns at once, as does each caller up to the pop-up's routine.
[[nodiscard]] bool EndProgramOrPopup(int exitCode, EndKind kind);

}  // namespace state
