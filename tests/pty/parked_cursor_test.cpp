// The pop-up's hidden cursor parked at the top left while the pop-up waits over the shell's
// normal screen: one move a wait, and only after something was written; none where the pop-up
// shows its cursor (it stays where the user types), where the pop-up draws on an alternate
// screen, or where no pop-up covers the shell's screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "pty/pty_cover.h"
#include "pty/pty_host.h"
#include "pty/pty_host_state.h"

namespace {

// A running host whose terminal is a pipe, read back by the test.
struct PipedHost {
  std::unique_ptr<pty::Host, pty::HostDeleter> Host = pty::MakePtyHost();
  int ReadFd = -1;

  PipedHost() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    ReadFd = fds[0];
    Host->TerminalFd = fds[1];
    Host->Started = true;
  }
  ~PipedHost() {
    if (ReadFd >= 0) close(ReadFd);
    if (Host->TerminalFd >= 0) close(Host->TerminalFd);
  }

  // What the host has written to its terminal since the last call.
  std::string Written() {
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(ReadFd, buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }
};

struct ParkCase {
  const char* Name;
  bool Covered;             // a pop-up covers the shell's screen
  bool OverNormalScreen;    // and draws over the shell's normal screen
  bool CursorHidden;        // its last frame hid the cursor
  const char* Written;      // what a wait writes first
};

const ParkCase ParkCases[] = {
    {"HiddenOverTheNormalScreen", true, true, true, "\x1b[H"},
    {"ShownStaysWhereTheUserTypes", true, true, false, ""},
    {"OnAnAlternateScreen", true, false, true, ""},
    {"NoPopup", false, true, true, ""},
};

TEST(ParkedCursor, AWaitParksOnlyAHiddenCursorOverTheNormalScreen) {
  for (const ParkCase& c : ParkCases) {
    SCOPED_TRACE(c.Name);
    PipedHost piped;
    ASSERT_GE(piped.ReadFd, 0);
    pty::Host& h = *piped.Host;
    h.Covered = c.Covered;
    h.PopupOverNormalScreen = c.OverNormalScreen;
    h.PopupCursorHidden = c.CursorHidden;
    pty::ParkCursor(h);
    EXPECT_EQ(piped.Written(), c.Written);
  }
}

TEST(ParkedCursor, OneMoveAWaitAndAgainOnlyAfterSomethingWasWritten) {
  PipedHost piped;
  ASSERT_GE(piped.ReadFd, 0);
  pty::Host& h = *piped.Host;
  h.Covered = h.PopupOverNormalScreen = h.PopupCursorHidden = true;
  pty::ParkCursor(h);
  EXPECT_EQ(piped.Written(), "\x1b[H");
  pty::ParkCursor(h);  // woken with nothing drawn: the cursor still stands there
  EXPECT_EQ(piped.Written(), "");
  pty::WriteHostTerminal(h, "\x1b[5;7Hx");  // a frame's change moves the cursor away
  pty::ParkCursor(h);
  EXPECT_EQ(piped.Written(), "\x1b[5;7Hx\x1b[H");
}

}  // namespace
