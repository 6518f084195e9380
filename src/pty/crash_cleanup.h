// What a crash of the resident host must not leave behind: its socket, the list of its swap
// files, the swap files, and the shell, which is hung up as by a closed terminal; and, while a
// pop-up covers the shell's screen, that screen, which the crash gives back. Kept where the
// handler of a fatal signal reaches it with async-signal-safe calls only.
#pragma once

#include <sys/types.h>

#include <string>

namespace pty {

// A file to remove (a plain file or a socket, never what a link points to).
void NoteLeftover(const std::string& path);
void NoteLeftoverShell(pid_t shell);
// The directory that held them, removed after them when it is left empty.
void NoteLeftoverDirectory(const std::string& path);
// Async-signal-safe: hangs up the shell and removes the files.
void RemoveLeftovers();
// The bytes that draw the shell's screen again, prepared when a pop-up covers it (nothing
// changes that screen meanwhile): a crash writes them before it restores the terminal. Forgot
// when the screen is given back.
void NoteCoveredScreen(std::string bytes);
void ForgetCoveredScreen();

}  // namespace pty
