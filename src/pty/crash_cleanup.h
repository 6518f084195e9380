// What a crash of the resident host must not leave behind: its socket, the list of its swap
// files, the swap files, and the shell, which is hung up as by a closed terminal. Kept where the
// handler of a fatal signal reaches it with async-signal-safe calls only.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::inline pty {

// A file to remove (a plain file or a socket, never what a link points to).
void NoteLeftover(const std::string& path);
void NoteLeftoverShell(pid_t shell);
// Async-signal-safe: hangs up the shell and removes the files.
void RemoveLeftovers();

}  // namespace platform::pty
