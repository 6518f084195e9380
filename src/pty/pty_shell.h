// The hosted shell: the user's login shell started on a pseudo-terminal of the real terminal's
// size, its output read and its input written through the master side.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace pty {

struct PtyShell {
  int MasterFd = -1;
  pid_t Pid = -1;
  // The pseudo-terminal the shell runs on: its path and device number.
  std::string Terminal;
  unsigned long Device = 0;
};

// The shell to run: SHELL when it names an executable by its absolute path, else the user's
// login shell from the password database (/bin/sh when it names none).
std::string LoginShell();

// Starts the shell on a new pseudo-terminal of the given size, in the current directory.
bool SpawnShell(const std::string& shell, int rows, int columns, PtyShell& pty, std::string& error);
bool ResizeShell(const PtyShell& pty, int rows, int columns);
// Reads what the shell wrote: the count, 0 at its end (the shell has exited), -1 on EAGAIN.
long ReadFromShell(const PtyShell& pty, char* buffer, unsigned long size);
// The shell's exit status once it has ended (waits for it), as a shell reports it: the exit
// code, or 128 + the signal that killed it.
int ReapShell(PtyShell& pty);

}  // namespace pty
