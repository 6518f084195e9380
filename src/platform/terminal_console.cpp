// The terminal console: raw mode, the alternate screen, frames drawn on the terminal and keys
// read from it. This first version redraws the whole frame and reads plain bytes as keys.
#include "platform/terminal_console.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace platform {

namespace {

class TerminalConsole : public Console {
 public:
  bool isTerminal = false;
  bool rawMode = false;
  bool alternate = false;
  termios saved{};

  void WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      done += static_cast<size_t>(n);
    }
  }

  void Enter() {
    if (alternate || !isTerminal) return;
    termios raw = saved;
    cfmakeraw(&raw);
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) rawMode = true;
    WriteAll("\x1b[?1049h");
    alternate = true;
  }

  void Leave() {
    if (alternate) WriteAll("\x1b[0m\x1b[?25h\x1b[?1049l");
    alternate = false;
    if (rawMode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    rawMode = false;
  }

  VideoState DetectVideo() override { return VideoState{}; }
  uint8_t AttributeAtStart() override { return 0x07; }

  void Present(const Frame& frame) override {
    Enter();
    if (!alternate) return;
    std::string out = "\x1b[H";
    for (int row = 0; row < ScreenHeight; ++row) {
      out += "\x1b[" + std::to_string(row + 1) + ";1H";
      for (int column = 0; column < ScreenWidth; ++column) {
        uint8_t ch = frame.Cells[row][column].Char;
        out += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : ' ';
      }
    }
    out += "\x1b[" + std::to_string(frame.CursorRow) + ";" +
           std::to_string(frame.CursorColumn) + "H";
    WriteAll(out);
  }

  bool PollKey(const Frame& frame, KeyEvent& key) override {
    Present(frame);
    if (!isTerminal) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    key = ReadOne();
    return true;
  }

  KeyEvent WaitKey(const Frame& frame) override {
    Present(frame);
    if (!isTerminal) {
      CloseTerminalConsole(frame, false);
      std::fprintf(stderr, "brixl: the reference needs a terminal\n");
      std::exit(1);
    }
    return ReadOne();
  }

  KeyEvent ReadOne() {
    unsigned char c = 0;
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    return KeyEvent{c, 0, 0};
  }

  void Sleep(const Frame& frame, int milliseconds) override {
    Present(frame);
    timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) < 0 && errno == EINTR) {
    }
  }
  void ToneOn(int) override { WriteAll("\a"); }
  void ToneOff() override {}
  DosDate Today() override {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return DosDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
};

TerminalConsole& Instance() {
  static TerminalConsole console;
  return console;
}

}  // namespace

bool OpenTerminalConsole(std::string&) {
  TerminalConsole& console = Instance();
  console.isTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) &&
                       tcgetattr(STDIN_FILENO, &console.saved) == 0;
  return true;
}

Console& TheTerminalConsole() { return Instance(); }

void CloseTerminalConsole(const Frame& frame, bool keepMessage) {
  TerminalConsole& console = Instance();
  console.Leave();
  if (!keepMessage) return;
  int last = frame.CursorRow - (frame.CursorColumn == 1 ? 1 : 0);
  std::string out;
  for (int row = 0; row < last && row < ScreenHeight; ++row) {
    std::string line;
    for (int column = 0; column < ScreenWidth; ++column)
      line += static_cast<char>(frame.Cells[row][column].Char);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  console.WriteAll(out);
}

}  // namespace platform
