// The terminal guard: puts the terminal into raw mode and the alternate screen, and gives it back
// as it was on every way out (a normal end, an exit, every signal whose default action ends the
// program, real-time signals included, a crash, std::terminate, a stop by SIGTSTP). It also
// turns the signals the console waits on (SIGWINCH, SIGCONT) into a readable file descriptor, so
// that a wait in poll() wakes up for them.
#pragma once

namespace terminal {

// Once, at the start: saves the terminal's modes (when standard input is a terminal), installs
// the signal handlers, the exit hook and the terminate handler. cursorReset: the bytes that give
// the terminal its own cursor shape back, sent on the way out ("" where the shape is never set).
// screenEnter and screenLeave are the terminal's bytes for the alternate screen; where it has
// none (both empty) the screen is cleared and the cursor homed when the program leaves it.
// false when a system call fails or the bytes are too long.
bool InstallTerminalGuard(bool isTerminal, const char* cursorReset,
                          const char* screenEnter = "\x1b[?1049h",
                          const char* screenLeave = "\x1b[?1049l");

// Raw mode: every byte as typed, no echo, no signals from keys (Ctrl-C is a character), no
// output processing. false when the terminal refuses.
bool EnterRawMode();
bool InRawMode();
// The alternate screen (the screen the user's shell shows is kept aside meanwhile).
bool EnterAlternateScreen();
bool OnAlternateScreen();
// The alternate screen was entered or left by bytes written elsewhere (the resident host's
// pop-up, through its queue): every way out leaves it all the same, and a continue after a stop
// enters it again.
void NoteAlternateScreen(bool shown);

// Back to the normal screen with default attributes and a visible cursor of the terminal's own
// shape, and the saved modes. Safe to call more than once.
void RestoreTerminal();

// Becomes readable when a signal for the console arrived; drain it with TakeSignalWakeups.
int SignalWakeFd();
void TakeSignalWakeups();
// True once after each resize (SIGWINCH) and after each continue from a stop (SIGCONT): the
// whole screen must be drawn again.
bool TakeRedrawRequest();

// From now on the signals that only ask the program to end (SIGHUP, SIGTERM, SIGINT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN to SIGRTMAX)
// do not end it in the handler: each is noted and wakes the signal descriptor, so that the
// program can end in order (TakeEndingSignal). A second such signal before the program has
// ended ends it at once, the terminal restored. Crashes, faults and SIGQUIT still end it at once.
bool DeferEndingSignals();
// The ending signal that arrived, once; 0 when none.
int TakeEndingSignal();
// Ends the process by the signal's default action, the terminal restored first.
[[noreturn]] void EndBySignal(int signalNumber);
// Run by the handler of a fatal signal (a crash), after the terminal is restored and before the
// process ends: async-signal-safe calls only. nullptr: none.
void SetCrashCleanup(void (*cleanup)());
// Bytes a crash writes to the terminal before it restores the terminal (the screen a pop-up
// covers, prepared while nothing changes it); the bytes must stay until replaced. nullptr: none.
void SetCrashScreen(const char* bytes, unsigned long length);

// Writes all bytes to standard output; false when the terminal is gone.
bool WriteToTerminal(const char* bytes, unsigned long length);

}  // namespace terminal
