// The guard's state lives in static storage and volatile flags, so that the signal handlers can
// restore the terminal with async-signal-safe calls only (write, tcsetattr, sigaction, raise).
#include "terminal/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace terminal {

namespace {

volatile sig_atomic_t haveSavedModes = 0;
volatile sig_atomic_t rawActive = 0;     // the terminal is in raw mode now
volatile sig_atomic_t rawWanted = 0;     // ... and should be again after a stop
volatile sig_atomic_t screenActive = 0;  // the alternate screen is shown now
volatile sig_atomic_t screenWanted = 0;
volatile sig_atomic_t redrawRequested = 0;
volatile sig_atomic_t endingSignal = 0;  // an ending signal waits to be taken
void (*volatile crashCleanup)() = nullptr;
termios savedModes;
termios rawModes;
int wakePipe[2] = {-1, -1};

char enterBytes[64];
size_t enterLength = 0;
char leaveBytes[128];
size_t leaveLength = 0;

// An alternate stack, so that a crash by stack overflow can still restore the terminal.
alignas(16) char signalStack[64 * 1024];

// The screen a crash gives back before the terminal is restored (the one a pop-up covers).
const char* volatile crashScreen = nullptr;
volatile size_t crashScreenLength = 0;

// Every signal whose default action ends the process or dumps core, but SIGPIPE (a reader gone
// shows as a failed write) and SIGKILL: a crash, a fault or a quit, ended at once...
constexpr int CrashSignals[] = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL,
                                SIGABRT, SIGTRAP, SIGSYS, SIGXFSZ};
// ... and those that only ask the program to end, which a program may defer to end in order:
// these and every real-time signal, SIGRTMIN to SIGRTMAX.
constexpr int EndingSignals[] = {SIGHUP,    SIGTERM, SIGINT,  SIGUSR1, SIGUSR2,  SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGIO};

// Gives each ending signal, the real-time ones included, the handler; false when one fails.
bool HandleEndingSignals(void (*handler)(int), int flags);

// Async-signal-safe: write() until done or failed.
bool WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Async-signal-safe: the covered screen, if any, back on the terminal.
void WriteCrashScreen() {
  const char* screen = crashScreen;
  if (screen) WriteAll(screen, crashScreenLength);
}

// Async-signal-safe: gives the terminal its modes and screen back, keeping what is wanted.
void RestoreNow() {
  int savedErrno = errno;
  if (screenActive) {
    screenActive = 0;
    WriteAll(leaveBytes, leaveLength);
  }
  if (rawActive) {
    rawActive = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  }
  errno = savedErrno;
}

// Async-signal-safe: raw mode and the alternate screen again after a continue.
void ReenterWanted() {
  int savedErrno = errno;
  if (rawWanted && !rawActive && tcsetattr(STDIN_FILENO, TCSADRAIN, &rawModes) == 0)
    rawActive = 1;
  if (screenWanted && !screenActive) {
    screenActive = 1;
    WriteAll(enterBytes, enterLength);
  }
  errno = savedErrno;
}

void Wake() {
  int savedErrno = errno;
  if (wakePipe[1] >= 0) {
    char byte = 'w';
    // A full pipe already wakes the reader: a failed write loses nothing.
    if (write(wakePipe[1], &byte, 1) < 0) errno = savedErrno;
  }
  errno = savedErrno;
}

// Installed with SA_RESETHAND: after the restore the signal is raised again and, on return,
// takes its default action (ending the program, with a core dump where that is the default).
void OnTerminatingSignal(int signalNumber) {
  int savedErrno = errno;  // what the interrupted code saw, whatever the cleanup's calls set
  WriteCrashScreen();
  RestoreNow();
  if (crashCleanup) crashCleanup();
  raise(signalNumber);
  errno = savedErrno;
}

void OnEndingSignal(int signalNumber) {
  if (endingSignal != 0) {
    // The orderly end did not come: the terminal is restored and the signal takes its course.
    int savedErrno = errno;
    WriteCrashScreen();
    RestoreNow();
    if (crashCleanup) crashCleanup();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    errno = savedErrno;
    return;
  }
  endingSignal = signalNumber;
  Wake();
}

// Gives the signal its default action and raises it, unblocked (callable from a handler).
void RaiseWithDefault(int signalNumber) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signalNumber);
}

void OnStopSignal(int) {
  RestoreNow();
  RaiseWithDefault(SIGTSTP);  // the program stops here until it is continued
  struct sigaction again {};
  again.sa_handler = OnStopSignal;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  ReenterWanted();
  redrawRequested = 1;
  Wake();
}

void OnContinue(int) {
  ReenterWanted();
  redrawRequested = 1;
  Wake();
}

void OnResize(int) {
  redrawRequested = 1;
  Wake();
}

void RestoreAtExit() { RestoreTerminal(); }

void OnTerminate() {
  RestoreTerminal();
  std::abort();
}

bool Handle(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return sigaction(signalNumber, &action, nullptr) == 0;
}

bool HandleEndingSignals(void (*handler)(int), int flags) {
  for (int signalNumber : EndingSignals)
    if (!Handle(signalNumber, handler, flags)) return false;
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    if (!Handle(signalNumber, handler, flags)) return false;
  return true;
}

bool Append(const char* text) {
  size_t length = std::strlen(text);
  if (leaveLength + length > sizeof leaveBytes) return false;
  std::memcpy(leaveBytes + leaveLength, text, length);
  leaveLength += length;
  return true;
}

}  // namespace

bool InstallTerminalGuard(bool isTerminal, const char* cursorReset, const char* screenEnter,
                          const char* screenLeave) {
  constexpr char PlainPen[] = "\x1b[0m";
  constexpr char ShownCursor[] = "\x1b[?25h";
  enterLength = std::strlen(screenEnter);
  if (enterLength > sizeof enterBytes) return false;
  std::memcpy(enterBytes, screenEnter, enterLength);
  leaveLength = 0;
  Append(PlainPen);
  // A reset too long for the room is left out: the shape is then the one the program set.
  if (cursorReset && std::strlen(cursorReset) <= sizeof leaveBytes / 2) Append(cursorReset);
  Append(ShownCursor);
  // Without an alternate screen the reference's screen is cleared, the cursor left at the top.
  if (!Append(*screenLeave ? screenLeave : "\x1b[H\x1b[2J")) return false;

  if (isTerminal && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
    rawModes = savedModes;
    rawModes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF);
    rawModes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    rawModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    rawModes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    rawModes.c_cflag |= CS8;
    rawModes.c_cc[VMIN] = 1;
    rawModes.c_cc[VTIME] = 0;
    haveSavedModes = 1;
  }

  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;

  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  if (sigaltstack(&stack, nullptr) != 0) return false;
  // sa_flags is an int, and SA_RESETHAND its sign bit: the flags are taken bit for bit.
  constexpr int TerminatingFlags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
  for (int signalNumber : CrashSignals)
    if (!Handle(signalNumber, OnTerminatingSignal, TerminatingFlags)) return false;
  if (!HandleEndingSignals(OnTerminatingSignal, TerminatingFlags)) return false;
  if (!Handle(SIGTSTP, OnStopSignal, SA_RESTART) || !Handle(SIGCONT, OnContinue, SA_RESTART) ||
      !Handle(SIGWINCH, OnResize, SA_RESTART))
    return false;
  static bool hooked = false;
  if (!hooked) {
    if (std::atexit(RestoreAtExit) != 0) return false;
    std::set_terminate(OnTerminate);
    hooked = true;
  }
  return true;
}

bool EnterRawMode() {
  if (!haveSavedModes) return false;
  rawWanted = 1;
  if (rawActive) return true;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &rawModes) != 0) return false;
  rawActive = 1;
  return true;
}

bool InRawMode() { return rawActive != 0; }

bool EnterAlternateScreen() {
  screenWanted = 1;
  if (screenActive) return true;
  screenActive = 1;
  return WriteAll(enterBytes, enterLength);
}

bool OnAlternateScreen() { return screenActive != 0; }

void NoteAlternateScreen(bool shown) {
  screenWanted = shown ? 1 : 0;
  screenActive = shown ? 1 : 0;
}

void RestoreTerminal() {
  rawWanted = 0;
  screenWanted = 0;
  RestoreNow();
}

bool DeferEndingSignals() { return HandleEndingSignals(OnEndingSignal, SA_RESTART | SA_ONSTACK); }

int TakeEndingSignal() {
  int taken = endingSignal;
  if (taken <= 0) return 0;  // none, or taken already
  endingSignal = -1;  // taken: a further one still ends the program at once
  return taken;
}

void EndBySignal(int signalNumber) {
  RestoreTerminal();
  RaiseWithDefault(signalNumber);
  std::_Exit(128 + signalNumber);
}

void SetCrashCleanup(void (*cleanup)()) { crashCleanup = cleanup; }

void SetCrashScreen(const char* bytes, unsigned long length) {
  crashScreen = nullptr;
  crashScreenLength = length;
  crashScreen = bytes;
}

int SignalWakeFd() { return wakePipe[0]; }

void TakeSignalWakeups() {
  char bytes[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeRedrawRequest() {
  if (!redrawRequested) return false;
  redrawRequested = 0;
  return true;
}

bool WriteToTerminal(const char* bytes, unsigned long length) { return WriteAll(bytes, length); }

}  // namespace terminal
