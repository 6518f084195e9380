#include "pty/pty_wait.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "host/host_module.h"
#include "pty/idle_memory.h"
#include "pty/popup_console.h"
#include "pty/pty_cover.h"
#include "os/clock.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_guard.h"

namespace pty {

namespace {

// The shell's output is read into pages of their own, given back while the host rests.
alignas(65536) char ShellBytes[ReadBytes];

void FlushShell(Host& h) {
  if (h.Pty.MasterFd < 0) return;
  Flush flush = FlushQueue(h.ToShell, h.Pty.MasterFd);
  h.ShellFull = flush == Flush::Waiting;
  if (flush == Flush::Gone) {
    DropQueued(h.ToShell);
    h.ShellHungUp = true;
  }
}

// A character that the shell's terminal takes as a signal (an interrupt, quit or suspend)
// drops the input queued before it, as the terminal's line discipline drops what was not yet
// read, and reaches the shell at once.
void InterruptShellInput(Host& h) {
  DropQueued(h.ToShell);
  DropPendingShellInput(h.Pty.MasterFd);
  h.ShellFull = false;
}

void ReadTerminal(Host& h) {
  char bytes[ReadBytes];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      h.Setup.Machine->ReleaseScreen();  // a key: the held message has been seen
      if (h.NoticeUp) {
        h.NoticeKeyed = true;  // the key that ends the notice goes nowhere else
        return;
      }
      std::string_view input(bytes, static_cast<size_t>(n));
      size_t signal = h.Setup.Machine->PopupRunning() || h.ShellHungUp
                          ? std::string_view::npos
                          : SignalCharacterAt(h.Pty.MasterFd, input);
      // The keys of one read go to the shell in one write, not one write each.
      ShellSink toShell = [&h](std::string_view keys) { SendToShell(h, keys); };
      h.Routing = true;
      if (signal != std::string_view::npos) {
        RouteTerminalInput(*h.Input, *h.Setup.Machine, input.substr(0, signal), toShell);
        InterruptShellInput(h);
        input.remove_prefix(signal);
      }
      RouteTerminalInput(*h.Input, *h.Setup.Machine, input, toShell);
      h.Routing = false;
      if (!h.ShellFull) FlushShell(h);
      if (h.Input->Tokens.Holding()) h.HoldingSince = os::NowMs();
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    TerminalGone(h);
  }
}

// The one place all of the shell's output passes: to the terminal as it came, then to the
// record of its modes and to the mirror, kept while the terminal takes it.
void TakeShellOutput(Host& h, std::string_view output) {
  if (!h.ShellSpoke || h.OutputSinceRelease + output.size() >= BurstBytes) h.ReleasePending = true;
  h.ShellSpoke = true;
  h.OutputSinceRelease += output.size();
  ShowWrittenCells(h);
  if (WriteBehindQueue(h.ToTerminal, h.TerminalFd, output) == Flush::Gone) TerminalGone(h);
  h.Books->HandOn(output);
}

// Reads what the shell has written, one read (a pseudo-terminal gives a few KB a read), and
// passes it on at once: gathering reads first would leave the terminal waiting while the shell
// writes, where passing each on keeps both sides busy.
void ReadShell(Host& h) {
  long n = ReadFromShell(h.Pty, ShellBytes, sizeof ShellBytes);
  if (n > 0) TakeShellOutput(h, std::string_view(ShellBytes, static_cast<size_t>(n)));
  if (n == 0) h.ExitStatus = ReapShell(h.Pty);
}

// One request of the module socket. While a pop-up runs the shell's screen stays covered.
std::string AnswerRequest(Host& h, std::string_view request, bool popup) {
  bool unloaded = false;
  std::string reply = host::AnswerModuleRequest(*h.Setup.Machine, request, unloaded);
  if (reply.empty()) return reply;  // malformed: refused without effect
  if (!popup) RepaintIfCovered(h);
  if (unloaded || h.Setup.Machine->Dos.Released) StopServing(h);
  return reply;
}

int Earliest(int timeout, long left) {
  if (left < 0) left = 0;
  if (timeout < 0 || left < timeout) return static_cast<int>(left);
  return timeout;
}

}  // namespace

// Bytes for the shell, written at once unless the shell's side is known to be full.
void SendToShell(Host& h, std::string_view bytes) {
  if (h.Pty.MasterFd < 0 || h.ShellHungUp) return;
  QueueBytes(h.ToShell, bytes);
  if (!h.ShellFull && !h.Routing) FlushShell(h);
}

void FlushTerminal(Host& h) {
  if (FlushQueue(h.ToTerminal, h.TerminalFd) == Flush::Gone) TerminalGone(h);
}

void Step(Host& h, Waiting waiting, int limitMs) {
  ShowWrittenCells(h);
  if (waiting == Waiting::Popup) ParkCursor(h);
  bool popup = waiting != Waiting::Shell;
  host::HostMachine& m = *h.Setup.Machine;
  long now = os::NowMs();
  int timeout = limitMs;
  if (h.Input->Tokens.Holding())
    timeout = Earliest(timeout, terminal::KeyDecoder::WaitTimeMs - (now - h.HoldingSince));
  if (m.TicksAreWanted()) {
    if (h.NextTick == 0) h.NextTick = now + TickMs;
    timeout = Earliest(timeout, h.NextTick - now);
  } else {
    h.NextTick = 0;
  }
  // Each source is read only while what it feeds is under its bound.
  bool readTerminal = waiting == Waiting::Popup ||
                      (waiting == Waiting::Shell && QueuedBytes(h.ToShell) < ShellInputBound);
  bool readShell = !popup && QueuedBytes(h.ToTerminal) < TerminalOutputBound;
  short shellEvents = static_cast<short>((readShell ? POLLIN : 0) |
                                         (QueuedBytes(h.ToShell) > 0 && !h.ShellHungUp ? POLLOUT : 0));
  if (h.Server.Clients() > 0) timeout = Earliest(timeout, h.Server.MsToDeadline(now));
  std::vector<pollfd> fds = {{readTerminal ? STDIN_FILENO : -1, POLLIN, 0},
                             {terminal::SignalWakeFd(), POLLIN, 0},
                             {shellEvents != 0 ? h.Pty.MasterFd : -1, shellEvents, 0},
                             {QueuedBytes(h.ToTerminal) > 0 ? h.TerminalFd : -1, POLLOUT, 0}};
  h.Server.AddPollFds(fds);
  // Memory is given back once the host has had nothing to do for a moment after a pop-up, the
  // shell's first output or a burst of it, as it starts a wait without end: code run before the
  // wait would bring the pages back at once. While output streams, the moment never comes and
  // nothing is given back only to be taken again.
  int ready;
  if (!popup && timeout < 0 && h.ReleasePending && QueuedBytes(h.ToTerminal) == 0) {
    ready = poll(fds.data(), fds.size(), QuietMs);
    if (ready == 0) {
      h.Books->Rest();
      madvise(ShellBytes, sizeof ShellBytes, MADV_DONTNEED);  // read into anew, its pages zero
      if (h.Setup.Resting) h.Setup.Resting();
      h.ReleasePending = false;
      h.OutputSinceRelease = 0;
      ready = PollAfterRelease(fds.data(), fds.size());
    }
  } else {
    ready = poll(fds.data(), fds.size(), timeout);
  }
  if (ready < 0 && errno != EINTR) TerminalGone(h);
  if (ready > 0) {
    if (fds[1].revents & POLLIN) TakeSignals(h);
    if (fds[3].revents) FlushTerminal(h);
    if (fds[2].revents & POLLOUT) FlushShell(h);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadTerminal(h);
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (readShell) ReadShell(h);
      else h.ShellHungUp = true;  // not read now: its end is read once the terminal takes more
    }
  }
  if (h.ExitStatus >= 0) return;  // the shell has ended: the host ends after this wait
  // A held Esc acts when its wait is over, however busy the other sources are.
  if (h.Input->Tokens.Holding() &&
      os::NowMs() - h.HoldingSince >= terminal::KeyDecoder::WaitTimeMs) {
    RouteHeldInput(*h.Input, *h.Setup.Machine,
                   [&h](std::string_view bytes) { SendToShell(h, bytes); });
  }
  // The socket is served in every wait, a pop-up's too, so that no client waits on the user.
  bool socketEvent = false;
  for (size_t i = 4; ready > 0 && i < fds.size(); ++i) socketEvent = socketEvent || fds[i].revents;
  if (socketEvent || h.Server.Clients() > 0)
    h.Server.Serve(os::NowMs(), [&h, popup](std::string_view request) {
      return AnswerRequest(h, request, popup);
    });
  if (m.TicksAreWanted() && h.NextTick != 0 && os::NowMs() >= h.NextTick) {
    h.NextTick += TickMs;
    m.RaiseTick();
  }
}

void PauseHost(Host& h, int milliseconds) {
  long deadline = os::NowMs() + milliseconds;
  for (;;) {
    long left = deadline - os::NowMs();
    if (left <= 0) return;
    if (h.Started) {
      Step(h, Waiting::Pause, static_cast<int>(left));
    } else if (poll(nullptr, 0, static_cast<int>(left)) < 0 && errno != EINTR) {
      return;
    }
  }
}

}  // namespace pty
