// The terminal guard on a pseudo-terminal: a child process takes the terminal (raw mode, the
// alternate screen) and then leaves by one way or another; the parent, holding the other side,
// checks that the modes are back and that the child's last bytes left the alternate screen with
// the cursor shown.
#include "terminal/terminal_guard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr char LeaveBytes[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

struct Pty {
  int Master = -1;
  int Slave = -1;
  Pty() {
    termios modes{};
    cfmakeraw(&modes);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    modes.c_iflag |= ICRNL;
    modes.c_oflag |= OPOST | ONLCR;
    if (openpty(&Master, &Slave, nullptr, &modes, nullptr) != 0) Master = Slave = -1;
  }
  ~Pty() {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  // Everything the child wrote so far.
  std::string Drain() const {
    std::string out;
    char buffer[4096];
    pollfd in{Master, POLLIN, 0};
    while (poll(&in, 1, 200) > 0) {
      ssize_t n = read(Master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

void Throw() { throw std::runtime_error("uncaught"); }
// An exception nobody catches: leaving a noexcept function ends in std::terminate (a throw
// straight from the test body would be caught by the test framework instead).
void LetAnExceptionEscape() noexcept { Throw(); }

enum class WayOut { Exit, Restore, UncaughtException, Crash, Abort, Terminate, HangUp, Signal };

// In the child: the pty is the terminal; take it, then leave as told.
[[noreturn]] void RunChild(int slave, WayOut way, int signalNumber = 0,
                          const std::string& crashScreen = {}, const char* cursorReset = "") {
  setpgid(0, 0);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  if (!terminal::InstallTerminalGuard(true, cursorReset) || !terminal::EnterRawMode() ||
      !terminal::EnterAlternateScreen())
    _exit(90);
  // Tell the parent the terminal is taken.
  if (write(STDOUT_FILENO, "ready", 5) != 5) _exit(91);
  if (!crashScreen.empty()) terminal::SetCrashScreen(crashScreen.data(), crashScreen.size());
  switch (way) {
    case WayOut::Exit:
      std::exit(0);
    case WayOut::Restore:
      terminal::RestoreTerminal();
      _exit(0);
    case WayOut::UncaughtException:
      LetAnExceptionEscape();
      break;
    case WayOut::Crash:
      raise(SIGSEGV);
      break;
    case WayOut::Abort:
      std::abort();
    case WayOut::Terminate:
      raise(SIGTERM);
      break;
    case WayOut::HangUp:
      raise(SIGHUP);
      break;
    case WayOut::Signal:
      raise(signalNumber);
      break;
  }
  _exit(92);
}

TEST(TerminalGuard, EveryWayOutGivesTheTerminalItsModesAndScreenBack) {
  struct Case {
    const char* Name;
    WayOut Way;
    int Signal;  // the signal the child ends by, 0 for a normal exit
  };
  constexpr Case cases[] = {
      {"exit", WayOut::Exit, 0},
      {"restore", WayOut::Restore, 0},
      {"uncaught exception", WayOut::UncaughtException, SIGABRT},
      {"crash", WayOut::Crash, SIGSEGV},
      {"abort", WayOut::Abort, SIGABRT},
      {"SIGTERM", WayOut::Terminate, SIGTERM},
      {"SIGHUP", WayOut::HangUp, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Pty pty;
    ASSERT_GE(pty.Master, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave, &before), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(pty.Slave, c.Way);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string output = pty.Drain();
    if (c.Signal == 0) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.Signal);
    }
    ASSERT_NE(output.find("ready"), std::string::npos) << output;
    EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_TRUE(output.ends_with(LeaveBytes)) << output;
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave, &after), 0);
    EXPECT_TRUE(SameModes(before, after));
  }
}

// Every signal whose default action ends a program, the real-time ones included: the terminal
// is given back and the program then ends by that signal; a crash first writes the screen it
// was given.
TEST(TerminalGuard, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  struct Case {
    int Signal;
    std::string CrashScreen;
  };
  std::vector<Case> cases = {{SIGUSR1, ""},   {SIGUSR2, ""},   {SIGALRM, ""},  {SIGVTALRM, ""},
                             {SIGPROF, ""},   {SIGXCPU, ""},   {SIGPWR, ""},   {SIGSTKFLT, ""},
                             {SIGIO, ""},     {SIGRTMIN, ""},  {SIGRTMAX, ""}, {SIGRTMIN + 3, ""},
                             {SIGQUIT, ""},   {SIGBUS, ""},    {SIGXFSZ, ""},
                             {SIGSEGV, "the shell's screen"}, {SIGQUIT, "the shell's screen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.Signal)) + " " + c.CrashScreen);
    Pty pty;
    ASSERT_GE(pty.Master, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave, &before), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(pty.Slave, WayOut::Signal, c.Signal, c.CrashScreen);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string output = pty.Drain();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    EXPECT_TRUE(output.ends_with(c.CrashScreen + LeaveBytes)) << output;
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave, &after), 0);
    EXPECT_TRUE(SameModes(before, after));
  }
}

// Deferred, each signal that only asks the program to end is noted for the program to end in
// order, once; a crash still ends the program at once.
TEST(TerminalGuard, DeferredEndingSignalsAreNotedForAnOrderlyEnd) {
  std::vector<int> deferred = {SIGHUP,  SIGTERM, SIGINT,  SIGUSR1,   SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGSTKFLT, SIGIO,
                               SIGRTMIN, SIGRTMIN + 1, SIGRTMAX - 1, SIGRTMAX};
  for (int signalNumber : deferred) {
    SCOPED_TRACE(strsignal(signalNumber));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!terminal::InstallTerminalGuard(false, "") || !terminal::DeferEndingSignals())
        _exit(90);
      raise(signalNumber);
      int first = terminal::TakeEndingSignal();
      int second = terminal::TakeEndingSignal();
      _exit(first == signalNumber && second == 0 ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// Where the program sets the cursor's shape, the way out gives the terminal its own shape back
// with the reset it was given (terminfo's Se), on every way out; otherwise no shape is sent.
TEST(TerminalGuard, TheCursorShapeIsGivenBackWithTheTerminalsOwnReset) {
  struct Case {
    WayOut Way;
    const char* Reset;
    const char* Leave;
  };
  const Case cases[] = {
      {WayOut::Exit, "\x1b[2 q", "\x1b[0m\x1b[2 q\x1b[?25h\x1b[?1049l"},
      {WayOut::Crash, "\x1b[2 q", "\x1b[0m\x1b[2 q\x1b[?25h\x1b[?1049l"},
      {WayOut::Exit, "", LeaveBytes},
  };
  for (const Case& c : cases) {
    Pty pty;
    ASSERT_GE(pty.Master, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunChild(pty.Slave, c.Way, 0, {}, c.Reset);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::string output = pty.Drain();
    EXPECT_TRUE(output.ends_with(c.Leave)) << output;
    if (!*c.Reset) {
      EXPECT_EQ(output.find(" q"), std::string::npos) << output;
    }
  }
}

TEST(TerminalGuard, AStopGivesTheTerminalBackAndAContinueTakesItAgain) {
  Pty pty;
  ASSERT_GE(pty.Master, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.Slave, &before), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);  // a group of its own, which a stop signal stops (the session is not left)
    dup2(pty.Slave, STDIN_FILENO);
    dup2(pty.Slave, STDOUT_FILENO);
    if (!terminal::InstallTerminalGuard(true, "") || !terminal::EnterRawMode() ||
        !terminal::EnterAlternateScreen())
      _exit(90);
    raise(SIGTSTP);
    // Continued: the terminal is taken again, and a redraw is asked for.
    bool redraw = terminal::TakeRedrawRequest();
    bool raw = terminal::InRawMode() && terminal::OnAlternateScreen();
    terminal::RestoreTerminal();
    _exit(redraw && raw ? 0 : 93);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  termios stopped{};
  ASSERT_EQ(tcgetattr(pty.Slave, &stopped), 0);
  EXPECT_TRUE(SameModes(before, stopped));
  EXPECT_TRUE(pty.Drain().ends_with(LeaveBytes));

  ASSERT_EQ(kill(child, SIGCONT), 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string output = pty.Drain();
  EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(output.ends_with(LeaveBytes));
  termios after{};
  ASSERT_EQ(tcgetattr(pty.Slave, &after), 0);
  EXPECT_TRUE(SameModes(before, after));
}

}  // namespace
