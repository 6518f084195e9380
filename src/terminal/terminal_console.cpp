// The terminal console: the frame on the real terminal through the renderer, keys through the
// key decoder, waits in poll() on the terminal and the signal wake-up, the bell as the speaker.
// Raw mode and the alternate screen begin only when the program first draws, waits or pauses,
// so that a program that only writes a message and ends leaves the screen as it was.
#include "terminal/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "os/clock.h"
#include "os/environment.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_guard.h"
#include "terminal/terminal_output.h"

namespace terminal {

namespace {

// The terminal is gone (hang-up, closed): nothing can be shown or read any more.
[[noreturn]] void EndWithoutTerminal() {
  RestoreTerminal();
  std::_Exit(1);
}

class TerminalConsole : public Console {
 public:
  bool IsTerminal = false;
  TerminalCaps Caps;
  std::unique_ptr<KeyDecoder> Decoder;

  VideoState DetectVideo() override {
    VideoState video;
    video.Colour = Caps.Colours != ColourSupport::Monochrome;
    video.Mode = video.Colour ? 3 : 7;
    if (IsTerminal) {
      ReadSize();
      // A larger terminal shows the 80 x 25 screen in its corner: to the program it is 80 x 25.
      video.Columns = columns_ < ScreenWidth ? columns_ : ScreenWidth;
      video.Rows = rows_ < ScreenHeight ? rows_ : ScreenHeight;
    }
    return video;
  }

  uint8_t AttributeAtStart() override { return 0x07; }

  void Present(const Frame& frame) override {
    if (!IsTerminal) return;
    Begin();
    Show(frame);
  }

  bool PollKey(const Frame& frame, KeyEvent& key) override {
    if (!IsTerminal) return false;
    // Reading keys needs raw mode, but a test for a key does not switch screens on its own.
    if (!EnterRawMode()) EndWithoutTerminal();
    if (OnAlternateScreen()) Show(frame);
    // Input is read while little of it waits to be decoded: a flood cannot pile up here.
    while (Decoder->Backlog() < MaxBacklog) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&in, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) EndWithoutTerminal();
      if (ready == 0) break;
      ReadInput();
    }
    for (;;) {
      DecodeResult result = Decoder->Next(key);
      if (result == DecodeResult::Pending) {
        if (!pending_) {
          pending_ = true;
          pendingSince_ = os::NowMs();
        }
        if (os::NowMs() - pendingSince_ < KeyDecoder::WaitTimeMs) return false;
        result = Decoder->NextAfterWait(key);
      }
      pending_ = false;
      if (result != DecodeResult::Key) return false;
      if (Buffered(key)) return true;
    }
  }

  KeyEvent WaitKey(const Frame& frame) override {
    if (!IsTerminal) {
      RestoreTerminal();
      std::fputs("brixl: the reference needs a terminal\n", stderr);
      std::exit(1);
    }
    Begin();
    for (;;) {
      Show(frame);
      KeyEvent key;
      DecodeResult result = Decoder->Next(key);
      if (result == DecodeResult::Key) {
        pending_ = false;
        if (Buffered(key)) return key;
        continue;
      }
      int timeout = -1;
      if (result == DecodeResult::Pending) {
        if (!pending_) {
          pending_ = true;
          pendingSince_ = os::NowMs();
        }
        long left = KeyDecoder::WaitTimeMs - (os::NowMs() - pendingSince_);
        timeout = left > 0 ? static_cast<int>(left) : 0;
      } else {
        pending_ = false;
      }
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
      int ready = poll(fds, 2, timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) EndWithoutTerminal();
      if (ready == 0) {
        // The rest of a sequence did not come in time: a lone Esc is the Esc key.
        pending_ = false;
        if (Decoder->NextAfterWait(key) == DecodeResult::Key && Buffered(key)) return key;
        continue;
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ReadInput();
        pending_ = false;  // new bytes: the wait for the rest of a sequence starts again
      }
    }
  }

  void Sleep(const Frame& frame, int milliseconds) override {
    if (IsTerminal) {
      Begin();
      Show(frame);
    }
    long deadline = os::NowMs() + milliseconds;
    for (;;) {
      long left = deadline - os::NowMs();
      if (left <= 0) return;
      pollfd wake{SignalWakeFd(), POLLIN, 0};
      int ready = poll(&wake, 1, static_cast<int>(left));
      if (ready < 0 && errno != EINTR) EndWithoutTerminal();
      if (ready > 0) {
        if (IsTerminal) {
          Show(frame);  // a resize during the pause is drawn at once
        } else {
          TakeSignalWakeups();
        }
      }
    }
  }

  void ToneOn(int) override {
    if (IsTerminal && !WriteToTerminal("\a", 1)) EndWithoutTerminal();
  }

  void ToneOff() override {}

  os::DosDate Today() override { return os::LocalDate(); }

  // Forgets what the terminal shows: the next frame is drawn whole.
  void Forget() { haveShown_ = false; }

 private:
  void Begin() {
    if (!EnterRawMode() || !EnterAlternateScreen()) EndWithoutTerminal();
  }

  void ReadSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    } else {
      columns_ = ScreenWidth;
      rows_ = ScreenHeight;
    }
  }

  void Write(const std::string& bytes) {
    if (!bytes.empty() && !WriteToTerminal(bytes.data(), bytes.size())) EndWithoutTerminal();
  }

  // Takes the signals that arrived: a resize or a continue means the screen is drawn again.
  void TakeSignals() {
    TakeSignalWakeups();
    if (TakeRedrawRequest() || !sizeKnown_) {
      ReadSize();
      sizeKnown_ = true;
      haveShown_ = false;
      noticeShown_ = false;
    }
  }

  // Draws the frame; on a terminal too small for it, shows the notice and waits to be resized.
  // Meanwhile Esc and Ctrl-C end the program; other keys are dropped, since what they would do
  // cannot be seen.
  void Show(const Frame& frame) {
    for (;;) {
      TakeSignals();
      if (columns_ >= ScreenWidth && rows_ >= ScreenHeight) break;
      if (!noticeShown_) {
        Write(SmallTerminalNoticeBytes(rows_, columns_));
        noticeShown_ = true;
        haveShown_ = false;
      }
      KeyEvent key;
      DecodeResult result = Decoder->Next(key);
      if (result == DecodeResult::Key) {
        if (key.Char == 27 || key.Char == 3) LeaveFromNotice();
        continue;
      }
      pollfd fds[2] = {{SignalWakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      int timeout = result == DecodeResult::Pending ? KeyDecoder::WaitTimeMs : -1;
      int ready = poll(fds, 2, timeout);
      if (ready < 0 && errno != EINTR) EndWithoutTerminal();
      if (ready == 0 && Decoder->NextAfterWait(key) == DecodeResult::Key &&
          (key.Char == 27 || key.Char == 3))
        LeaveFromNotice();
      if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadInput();
    }
    Write(RenderFrame(haveShown_ ? &shown_ : nullptr, frame, Caps, &pen_));
    shown_ = frame;
    haveShown_ = true;
  }

  // The program ends from the notice as it ends from its main screen: quietly, the terminal
  // given back.
  [[noreturn]] static void LeaveFromNotice() {
    RestoreTerminal();
    std::exit(0);
  }

  void ReadInput() {
    char bytes[4096];
    for (;;) {
      ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        Decoder->Push(std::string_view(bytes, static_cast<size_t>(n)));
        return;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      EndWithoutTerminal();  // end of input or a read error: the terminal is gone
    }
  }

  // The BIOS keeps the lock keys out of the keyboard buffer: they only change the shift state.
  static bool Buffered(const KeyEvent& key) {
    return !(key.Char == 0 && (key.Scan == 0x45 || key.Scan == 0x46));
  }

  Frame shown_;
  int pen_ = -1;  // the attribute the terminal writes in after shown_ (see RenderFrame)
  bool haveShown_ = false;
  bool sizeKnown_ = false;
  bool noticeShown_ = false;
  int columns_ = ScreenWidth;
  int rows_ = ScreenHeight;
  bool pending_ = false;
  long pendingSince_ = 0;
  static constexpr size_t MaxBacklog = 65536;
};

TerminalConsole& Instance() {
  static TerminalConsole console;
  return console;
}

}  // namespace

bool OpenTerminalConsole(std::string& error) {
  TerminalConsole& console = Instance();
  console.IsTerminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
  const os::Environment& environment = os::TheEnvironment();
  if (console.IsTerminal) console.Caps = DetectTerminalCaps(environment);
  console.Decoder = std::make_unique<KeyDecoder>(environment.Term ? environment.Term->c_str() : nullptr);
  const char* cursorReset = console.Caps.CursorStyle ? console.Caps.CursorReset : "";
  if (!InstallTerminalGuard(console.IsTerminal, cursorReset, console.Caps.ScreenEnter,
                            console.Caps.ScreenLeave)) {
    error = "cannot prepare the terminal";
    return false;
  }
  return true;
}

Console& TheTerminalConsole() { return Instance(); }

void CloseTerminalConsole() {
  RestoreTerminal();
  Instance().Forget();
}

}  // namespace terminal
