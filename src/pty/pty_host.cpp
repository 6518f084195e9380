#include "pty/pty_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/host_machine.h"
#include "host/host_module.h"
#include "host/module_socket.h"
#include "pty/host_io.h"
#include "pty/output_books.h"
#include "pty/host_leftovers.h"
#include "pty/output_restore.h"
#include "pty/output_state.h"
#include "pty/idle_memory.h"
#include "pty/popup_console.h"
#include "pty/pty_shell.h"
#include "pty/screen_mirror.h"
#include "pty/terminal_input.h"
#include "system/clock.h"
#include "terminal/cp437.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_guard.h"

namespace platform::inline pty {

namespace {

constexpr long TickMs = 55;  // 18.2 Hz
constexpr size_t BurstBytes = 65536;  // output after which memory goes back when quiet
constexpr size_t ReadBytes = 65536;
constexpr int QuietMs = 100;  // no event for this long after a burst: memory goes back
constexpr long NoticeMs = 2000;  // the too-small notice of the hot key stays this long at most

struct Host {
  PtyHostSetup Setup;
  PtyShell Pty;
  std::unique_ptr<ScreenMirror> Mirror;
  // What the shell's programs set of the terminal's state, from every byte they wrote.
  OutputState Output;
  // The record and the mirror are kept on a thread of their own: read them only once settled.
  // Never freed: its thread may wait on it until the process has gone.
  OutputBooks& Books = *new OutputBooks;
  std::unique_ptr<TerminalInput> Input;
  ModuleServer Server;
  bool Serving = false;
  long HoldingSince = 0;
  long NextTick = 0;
  bool Covered = false;
  bool Resized = false;
  bool Routing = false;        // a read's keys are being routed: the shell's bytes wait for its end
  bool ReleasePending = true;  // memory to give back once the host has been quiet a moment
  size_t OutputSinceRelease = 0;
  bool ShellSpoke = false;     // the shell's first output has come
  int Rows = ScreenHeight, Columns = ScreenWidth;
  // The two streams, queued so that neither side ever makes the host wait.
  ByteQueue ToShell, ToTerminal;
  int TerminalFd = STDOUT_FILENO;
  bool ShellHungUp = false;  // the shell's side of the pseudo-terminal has closed
  bool ShellFull = false;    // it took no more at the last write: written again when it can
  // The notice of a terminal too small for a pop-up is up; a key has ended it.
  bool NoticeUp = false;
  bool NoticeKeyed = false;
};

Host* host = nullptr;

void ReadTerminalSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
}

void StopServing(Host& h) {
  if (!h.Serving) return;
  h.Server.Close();
  ClearCopyDirectory(h.Setup.SocketDirectory);
  h.Serving = false;
}

// The host ends: the pop-up is taken off the shell's screen, what the shell wrote reaches the
// terminal, the module record and swap files go, and the terminal is given back.
void RepaintIfCovered(Host& h);

void CleanUp(Host& h) {
  SettleBooks(h.Books);
  ShowWrittenCells();
  h.Setup.Machine->ReleaseScreen();
  RepaintIfCovered(h);
  DrainQueue(h.ToTerminal, h.TerminalFd, 1000);
  if (h.Serving && h.Setup.Ending) h.Setup.Ending();
  for (const std::string& file : h.Setup.SwapFiles) {
    struct stat info {};
    if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(file.c_str());
  }
  StopServing(h);
  RestoreTerminal();
}

[[noreturn]] void Finish(Host& h, int status) {
  CleanUp(h);
  std::exit(status);
}

// Without the exit handlers: what they give back went with the terminal, whose hang-up may still
// stop and continue the process while they run.
[[noreturn]] void TerminalGone(Host& h) {
  if (h.Pty.Pid > 0) kill(h.Pty.Pid, SIGHUP);
  DropQueued(h.ToTerminal);
  CleanUp(h);
  std::_Exit(1);
}

// SIGHUP, SIGTERM or SIGINT to the host: the shell is hung up as by a closed terminal, the
// host cleans up and ends by the signal.
[[noreturn]] void EndedBySignal(Host& h, int signalNumber) {
  if (h.Pty.Pid > 0) kill(h.Pty.Pid, SIGHUP);
  CleanUp(h);
  EndBySignal(signalNumber);
}

// Gives the shell and the mirror the terminal's present size when it has changed.
void FollowTerminalSize(Host& h) {
  int rows = h.Rows, columns = h.Columns;
  ReadTerminalSize(rows, columns);
  if (rows == h.Rows && columns == h.Columns) return;
  SettleBooks(h.Books);
  h.Rows = rows;
  h.Columns = columns;
  ResizeShell(h.Pty, h.Rows, h.Columns);
  h.Mirror->Resize(h.Rows, h.Columns);
  ResizeOutput(h.Output, h.Rows, h.Columns);
  h.Resized = true;
  if (h.Covered) NoteCoveredScreen(h.Mirror->RepaintBytes());  // what a crash gives back
}

void RepaintIfCovered(Host& h) {
  if (!h.Covered || h.Setup.Machine->ScreenHeld()) return;
  h.Covered = false;
  ForgetCoveredScreen();
  SettleBooks(h.Books);
  ForgetPopupFrame();
  // A resize during the pop-up was the pop-up's to draw: the shell learns of it now.
  FollowTerminalSize(h);
  ShellCursor cursor;
  bool visible = true;
  h.Mirror->Cursor(cursor.Row, cursor.Column, visible);
  if (h.Output.PendingWrap) cursor.CellUnder = h.Mirror->LastCellBytes(cursor.Row, cursor.Column);
  WriteHostTerminal(h.Mirror->RepaintCellBytes() + ShellStateBytes(h.Output, cursor));
  // The pop-up is over: what it needed goes back until the next one.
  h.ReleasePending = true;
}

void TakeSignals(Host& h) {
  TakeSignalWakeups();
  if (int ending = TakeEndingSignal()) EndedBySignal(h, ending);
  if (!TakeRedrawRequest()) return;
  FollowTerminalSize(h);
}

void FlushShell(Host& h) {
  if (h.Pty.MasterFd < 0) return;
  Flush flush = FlushQueue(h.ToShell, h.Pty.MasterFd);
  h.ShellFull = flush == Flush::Waiting;
  if (flush == Flush::Gone) {
    DropQueued(h.ToShell);
    h.ShellHungUp = true;
  }
}

// Bytes for the shell, written at once unless the shell's side is known to be full.
void ToShell(std::string_view bytes) {
  Host& h = *host;
  if (h.Pty.MasterFd < 0 || h.ShellHungUp) return;
  QueueBytes(h.ToShell, bytes);
  if (!h.ShellFull && !h.Routing) FlushShell(h);
}

// A character that the shell's terminal takes as a signal (an interrupt, quit or suspend)
// drops the input queued before it, as the terminal's line discipline drops what was not yet
// read, and reaches the shell at once.
void InterruptShellInput(Host& h) {
  DropQueued(h.ToShell);
  DropPendingShellInput(h.Pty.MasterFd);
  h.ShellFull = false;
}

void FlushTerminal(Host& h) {
  if (FlushQueue(h.ToTerminal, h.TerminalFd) == Flush::Gone) TerminalGone(h);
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
      h.Routing = true;
      if (signal != std::string_view::npos) {
        RouteTerminalInput(*h.Input, *h.Setup.Machine, input.substr(0, signal), ToShell);
        InterruptShellInput(h);
        input.remove_prefix(signal);
      }
      RouteTerminalInput(*h.Input, *h.Setup.Machine, input, ToShell);
      h.Routing = false;
      if (!h.ShellFull) FlushShell(h);
      if (h.Input->Tokens.Holding()) h.HoldingSince = NowMs();
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    TerminalGone(h);
  }
}

// What the record of the shell's modes and the mirror make of output already on its way.
void KeepShellOutput(Host& h, std::string_view output) {
  static std::string marked;
  TrackOutput(h.Output, output, marked);
  h.Mirror->Feed(marked.empty() ? output : std::string_view(marked));
}

// The one place all of the shell's output passes: to the terminal as it came, then to the
// record of its modes and to the mirror, kept while the terminal takes it.
void TakeShellOutput(Host& h, std::string_view output) {
  if (!h.ShellSpoke || h.OutputSinceRelease + output.size() >= BurstBytes) h.ReleasePending = true;
  h.ShellSpoke = true;
  h.OutputSinceRelease += output.size();
  ShowWrittenCells();
  if (WriteBehindQueue(h.ToTerminal, h.TerminalFd, output) == Flush::Gone) TerminalGone(h);
  HandOn(h.Books, output);
}

// Reads what the shell has written, one read (a pseudo-terminal gives a few KB a read), and
// passes it on at once: gathering reads first would leave the terminal waiting while the shell
// writes, where passing each on keeps both sides busy.
void ReadShell(Host& h) {
  static char bytes[ReadBytes];
  long n = ReadFromShell(h.Pty, bytes, sizeof bytes);
  if (n > 0) TakeShellOutput(h, std::string_view(bytes, static_cast<size_t>(n)));
  if (n == 0) Finish(h, ReapShell(h.Pty));
}

// One request of the module socket. While a pop-up runs the shell's screen stays covered.
std::string AnswerRequest(Host& h, std::string_view request, bool popup) {
  SettleBooks(h.Books);
  bool unloaded = false;
  std::string reply = AnswerModuleRequest(*h.Setup.Machine, request, unloaded);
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

enum class Waiting {
  Shell,  // no pop-up: the shell's output passes through, keys go to 09h
  Popup,  // a pop-up waits for a key: the shell is held (its output stays unread)
  Pause,  // a pop-up pauses: keys stay unread until it reads them
};

// Waits for the next event, at most limitMs (-1: no limit), and handles it.
void Step(Host& h, Waiting waiting, int limitMs = -1) {
  ShowWrittenCells();
  bool popup = waiting != Waiting::Shell;
  HostMachine& m = *h.Setup.Machine;
  long now = NowMs();
  int timeout = limitMs;
  if (h.Input->Tokens.Holding())
    timeout = Earliest(timeout, KeyDecoder::WaitTimeMs - (now - h.HoldingSince));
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
                             {SignalWakeFd(), POLLIN, 0},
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
    // Anything but the shell's output and the terminal taking it may read the record or the
    // mirror (a key, a resize, a client of the socket): the books are settled first.
    bool other = fds[0].revents || fds[1].revents;
    for (size_t i = 4; i < fds.size(); ++i) other = other || fds[i].revents;
    if (other) SettleBooks(h.Books);
    if (fds[1].revents & POLLIN) TakeSignals(h);
    if (fds[3].revents) FlushTerminal(h);
    if (fds[2].revents & POLLOUT) FlushShell(h);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadTerminal(h);
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (readShell) ReadShell(h);
      else h.ShellHungUp = true;  // not read now: its end is read once the terminal takes more
    }
  }
  // A held Esc acts when its wait is over, however busy the other sources are.
  if (h.Input->Tokens.Holding() && NowMs() - h.HoldingSince >= KeyDecoder::WaitTimeMs) {
    SettleBooks(h.Books);
    RouteHeldInput(*h.Input, *h.Setup.Machine, ToShell);
  }
  // The socket is served in every wait, a pop-up's too, so that no client waits on the user.
  bool socketEvent = false;
  for (size_t i = 4; ready > 0 && i < fds.size(); ++i) socketEvent = socketEvent || fds[i].revents;
  if (socketEvent || h.Server.Clients() > 0)
    h.Server.Serve(NowMs(), [&h, popup](std::string_view request) {
      return AnswerRequest(h, request, popup);
    });
  if (m.TicksAreWanted() && h.NextTick != 0 && NowMs() >= h.NextTick) {
    SettleBooks(h.Books);
    h.NextTick += TickMs;
    m.RaiseTick();
  }
}

// Asked before a pop-up is entered: on a terminal too small for it, the notice that says so
// stands over the shell's screen until the next key or for two seconds, and the shell's screen
// and state come back; nothing else happens.
bool PopupFits(Host& h) {
  FollowTerminalSize(h);
  if (h.Rows >= ScreenHeight && h.Columns >= ScreenWidth) return true;
  MarkShellScreenCovered();
  WriteHostTerminal(SmallTerminalNoticeBytes(h.Rows, h.Columns));
  h.NoticeUp = true;
  h.NoticeKeyed = false;
  long deadline = NowMs() + NoticeMs;
  for (long left = NoticeMs; left > 0 && !h.NoticeKeyed; left = deadline - NowMs()) {
    Step(h, Waiting::Popup, static_cast<int>(left));
    if (TakeHostResize()) WriteHostTerminal(SmallTerminalNoticeBytes(h.Rows, h.Columns));
  }
  h.NoticeUp = false;
  RepaintIfCovered(h);
  return false;
}


}  // namespace

void RunPtyHost(const PtyHostSetup& setup) {
  static Host instance;
  host = &instance;
  Host& h = instance;
  h.Setup = setup;
  h.Input = std::make_unique<TerminalInput>(setup.Term);
  h.TerminalFd = OpenTerminalWriter();
  ReadTerminalSize(h.Rows, h.Columns);
  h.Mirror = std::make_unique<ScreenMirror>(h.Rows, h.Columns);
  ResizeOutput(h.Output, h.Rows, h.Columns);
  WriteHostTerminal(setup.Messages);
  std::string marked;
  TrackOutput(h.Output, setup.Messages, marked);
  h.Mirror->Feed(marked.empty() ? setup.Messages : marked);
  std::string error;
  if (!setup.SocketDirectory.empty()) {
    if (!h.Server.Listen(setup.SocketDirectory, error)) {
      // Another copy took the place meanwhile, or it cannot be used: a copy nobody can reach
      // is not left running.
      WriteHostTerminal("brixl: " + error + "\r\n");
      Finish(h, 1);
    }
    h.Serving = true;
    WriteStaleList(h.Setup.SocketDirectory, h.Setup.SwapFiles);
    NoteLeftover(ModuleSocketPath(setup.SocketDirectory));
    NoteLeftover(StaleListPath(setup.SocketDirectory));
  }
  for (const std::string& file : setup.SwapFiles) NoteLeftover(file);
  NoteLeftoverDirectory(setup.SocketDirectory);
  SetCrashCleanup(RemoveLeftovers);
  // A file size limit makes a write fail (and the swap take its failure path) instead of
  // ending the host with the user's shell.
  signal(SIGXFSZ, SIG_IGN);
  // A reader that has gone shows as a failed write, handled where it happens.
  signal(SIGPIPE, SIG_IGN);
  if (!EnterRawMode() || !DeferEndingSignals() ||
      !SpawnShell(setup.Shell, h.Rows, h.Columns, h.Pty, error)) {
    std::string line = "brixl: " + (error.empty() ? std::string("no terminal") : error) + "\r\n";
    WriteHostTerminal(line);
    Finish(h, 1);
  }
  NoteLeftoverShell(h.Pty.Pid);
  setup.Machine->Links.ShellTerminalDevice = h.Pty.Device;
  setup.Machine->Links.ShellTerminal = h.Pty.Terminal;
  // Started after the shell's fork, so that the child is forked from one thread.
  StartBooks(h.Books, [](std::string_view output) { KeepShellOutput(*host, output); });
  setup.Machine->Links.SendToShell = ToShell;
  setup.Machine->Links.ScreenFitsPopup = [] { return PopupFits(*host); };
  for (;;) {
    setup.Machine->RaiseIdle();
    RepaintIfCovered(h);
    Step(h, Waiting::Shell);
    RepaintIfCovered(h);
  }
}

void WaitForHostEvent() {
  if (host) Step(*host, Waiting::Popup);
}

void PauseHost(int milliseconds) {
  long deadline = NowMs() + milliseconds;
  for (;;) {
    long left = deadline - NowMs();
    if (left <= 0) return;
    if (host) {
      Step(*host, Waiting::Pause, static_cast<int>(left));
    } else if (poll(nullptr, 0, static_cast<int>(left)) < 0 && errno != EINTR) {
      return;
    }
  }
}

void HostTerminalSize(int& rows, int& columns) {
  rows = host ? host->Rows : ScreenHeight;
  columns = host ? host->Columns : ScreenWidth;
}

bool TakeHostResize() {
  if (!host || !host->Resized) return false;
  host->Resized = false;
  return true;
}

void WriteHostTerminal(const std::string& bytes) {
  if (bytes.empty()) return;
  ShowWrittenCells();
  if (!host) {
    if (!WriteToTerminal(bytes.data(), bytes.size())) std::_Exit(1);
    return;
  }
  QueueBytes(host->ToTerminal, bytes);
  FlushTerminal(*host);
}

void MarkShellScreenCovered() {
  if (!host || host->Covered) return;
  SettleBooks(host->Books);
  host->Covered = true;
  // A string the shell left open would swallow what the pop-up draws: it is ended, on the
  // terminal and in the mirror alike, and stays ended. A crash meanwhile writes the screen back.
  std::string close = CloseOpenString(host->Output);
  if (!close.empty()) host->Mirror->Feed(close);
  NoteCoveredScreen(host->Mirror->RepaintBytes());
  WriteHostTerminal(close + PopupStateBytes(host->Output));
}

bool ShellSetCursorShape() {
  if (!host) return false;
  SettleBooks(host->Books);
  return host->Output.CursorShapeSet;
}

}  // namespace platform::pty
