// The tmux driver: every tmux call is a spawned client of the private server, its output read
// through a pipe.
#include "e2e/tmux_driver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "pty/output_state.h"

extern char** environ;

namespace testing_support {

namespace {

// The look of a cell as SGR parameters set it.
struct Look {
  bool Bold = false, Dim = false, Italic = false, Blink = false, Reverse = false;
  bool Concealed = false, Strike = false, Overline = false;
  int Underline = 0;   // its style: 1 single, 2 double, 3 curly, 4 dotted, 5 dashed
  std::string Fg, Bg, Us;  // empty: the default colour (Us: the underline's)
  bool operator==(const Look&) const = default;
  std::string Text() const {
    return std::string("{") + (Bold ? "b" : "") + (Dim ? "d" : "") + (Italic ? "i" : "") +
           (Underline ? "u" + std::to_string(Underline) : "") + (Blink ? "k" : "") +
           (Reverse ? "r" : "") + (Concealed ? "c" : "") + (Strike ? "s" : "") +
           (Overline ? "o" : "") + " " + Fg + "/" + Bg + (Us.empty() ? "" : "/u" + Us) + "}";
  }
};

// A parameter of SGR with its sub-parameters ("4:3", "38:2::1:2:3"); an empty one is 0.
std::vector<int> SubParameters(const std::string& parameter, bool& spaced) {
  std::vector<int> values;
  std::string number;
  for (char ch : parameter + ":") {
    if (ch != ':') {
      number.push_back(ch);
      continue;
    }
    values.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
    number.clear();
  }
  spaced = values.size() >= 6;  // 38:2:<colour space>:r:g:b
  return values;
}

// A colour of 38, 48 or 58 in either form, as "5;n" or "2;r;g;b"; i is moved past it.
std::string TakeColour(const std::vector<std::vector<int>>& p, size_t& i, bool spaced) {
  const std::vector<int>& first = p[i];
  auto text = [](int kind, const std::vector<int>& v, size_t from) {
    if (kind == 5) return "5;" + std::to_string(v[from]);
    return "2;" + std::to_string(v[from]) + ";" + std::to_string(v[from + 1]) + ";" +
           std::to_string(v[from + 2]);
  };
  if (first.size() > 1) {  // sub-parameters
    if (first[1] == 5 && first.size() >= 3) return text(5, first, 2);
    if (first[1] == 2 && first.size() >= 5) return text(2, first, spaced ? 3 : 2);
    return "";
  }
  if (i + 1 >= p.size()) return "";
  int kind = p[i + 1][0];
  if (kind == 5 && i + 2 < p.size()) {
    i += 2;
    return "5;" + std::to_string(p[i][0]);
  }
  if (kind == 2 && i + 4 < p.size()) {
    std::string colour = "2;" + std::to_string(p[i + 2][0]) + ";" + std::to_string(p[i + 3][0]) +
                         ";" + std::to_string(p[i + 4][0]);
    i += 4;
    return colour;
  }
  return "";
}

void ApplySgr(Look& look, const std::string& parameters) {
  std::vector<std::vector<int>> p;
  std::vector<bool> spaced;
  std::string parameter;
  for (char ch : parameters + ";") {
    if (ch != ';') {
      parameter.push_back(ch);
      continue;
    }
    bool space = false;
    p.push_back(SubParameters(parameter, space));
    spaced.push_back(space);
    parameter.clear();
  }
  for (size_t i = 0; i < p.size(); ++i) {
    int n = p[i][0];
    if (n == 0) look = Look{};
    else if (n == 1) look.Bold = true;
    else if (n == 2) look.Dim = true;
    else if (n == 3) look.Italic = true;
    else if (n == 4) look.Underline = p[i].size() > 1 ? p[i][1] : 1;
    else if (n == 21) look.Underline = 2;
    else if (n == 5) look.Blink = true;
    else if (n == 7) look.Reverse = true;
    else if (n == 8) look.Concealed = true;
    else if (n == 9) look.Strike = true;
    else if (n == 53) look.Overline = true;
    else if (n == 28) look.Concealed = false;
    else if (n == 29) look.Strike = false;
    else if (n == 55) look.Overline = false;
    else if (n == 22) look.Bold = look.Dim = false;
    else if (n == 23) look.Italic = false;
    else if (n == 24) look.Underline = 0;
    else if (n == 25) look.Blink = false;
    else if (n == 27) look.Reverse = false;
    else if (n == 39) look.Fg.clear();
    else if (n == 49) look.Bg.clear();
    else if (n == 59) look.Us.clear();
    else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) look.Fg = std::to_string(n);
    else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) look.Bg = std::to_string(n);
    else if (n == 38 || n == 48 || n == 58) {
      bool space = spaced[i];
      std::string colour = TakeColour(p, i, space);
      (n == 38 ? look.Fg : n == 48 ? look.Bg : look.Us) = colour;
    }
  }
}

// The character a cell of the DEC line-drawing set shows (0x60-0x7E).
std::string LineDrawingGlyph(char ch) {
  static const char* const glyphs[] = {
      "\u25c6", "\u2592", "\u2409", "\u240c", "\u240d", "\u240a", "\u00b0", "\u00b1",
      "\u2424", "\u240b", "\u2518", "\u2510", "\u250c", "\u2514", "\u253c", "\u23ba",
      "\u23bb", "\u2500", "\u23bc", "\u23bd", "\u251c", "\u2524", "\u2534", "\u252c",
      "\u2502", "\u2264", "\u2265", "\u03c0", "\u2260", "\u00a3", "\u00b7"};
  return glyphs[ch - 0x60];
}

}  // namespace

namespace {

using CellRow = std::vector<std::pair<std::string, Look>>;

// The capture's rows of cells: each character with its look (a look and the line-drawing set
// run on from one row to the next, as tmux writes them).
std::vector<CellRow> CaptureRows(const std::string& capture) {
  std::vector<CellRow> rows;
  Look look;
  bool lineDrawing = false;
  size_t start = 0;
  while (start <= capture.size()) {
    size_t end = capture.find('\n', start);
    if (end == std::string::npos) end = capture.size();
    std::string line = capture.substr(start, end - start);
    CellRow& cells = rows.emplace_back();
    for (size_t i = 0; i < line.size();) {
      // tmux shows cells of the line-drawing set as that set's characters, shifted out.
      if (line[i] == '\x0e' || line[i] == '\x0f') {
        lineDrawing = line[i] == '\x0e';
        ++i;
        continue;
      }
      if (lineDrawing && line[i] >= 0x60 && line[i] <= 0x7E) {
        cells.emplace_back(LineDrawingGlyph(line[i]), look);
        ++i;
        continue;
      }
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t final = line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        if (final == std::string::npos) break;
        if (line[final] == 'm') ApplySgr(look, line.substr(i + 2, final - i - 2));
        i = final + 1;
        continue;
      }
      size_t length = 1;
      unsigned char ch = static_cast<unsigned char>(line[i]);
      if (ch >= 0xF0) length = 4;
      else if (ch >= 0xE0) length = 3;
      else if (ch >= 0xC0) length = 2;
      cells.emplace_back(line.substr(i, length), look);
      i += length;
    }
    if (end == capture.size()) break;
    start = end + 1;
  }
  return rows;
}

// The code point of one UTF-8 character.
uint32_t CodePoint(const std::string& text) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };
  if (text.size() == 4) return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  if (text.size() == 3) return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  if (text.size() == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  return text.empty() ? 0 : byte(0);
}

}  // namespace

std::string VisibleCells(const std::string& capture) {
  std::string out;
  for (CellRow& cells : CaptureRows(capture)) {
    while (!cells.empty() && cells.back().first == " " && cells.back().second == Look{})
      cells.pop_back();
    Look shown;
    for (const auto& [text, cellLook] : cells) {
      if (!(cellLook == shown)) out += cellLook.Text();
      shown = cellLook;
      out += text;
    }
    out += "\n";
  }
  return out;
}

std::vector<std::vector<std::string>> VisibleCellGrid(const std::string& capture, int columns) {
  std::vector<std::vector<std::string>> grid;
  for (const CellRow& cells : CaptureRows(capture)) {
    std::vector<std::string>& row = grid.emplace_back();
    for (const auto& [text, look] : cells) {
      row.push_back(look.Text() + text);
      if (pty::CharacterWidth(CodePoint(text)) == 2) row.emplace_back();
    }
    while (static_cast<int>(row.size()) < columns) row.push_back(Look{}.Text() + " ");
    row.resize(static_cast<size_t>(columns));
  }
  return grid;
}

namespace {

constexpr int PollMs = 20;
constexpr char EndedTitle[] = "brixtest-ended";

void SleepMs(int milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// The test's environment without what would tie tmux to an outer tmux or pass colours on.
std::vector<std::string> ClientEnvironment() {
  std::vector<std::string> kept;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view setting(*entry);
    if (setting.starts_with("TMUX=") || setting.starts_with("TMUX_PANE=") ||
        setting.starts_with("COLORTERM="))
      continue;
    kept.emplace_back(setting);
  }
  return kept;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs a program, giving its standard output; status receives its exit status. A program that
// leaves a process behind (the tmux server) must not capture: the pipe would stay open.
std::string Spawn(std::vector<std::string> arguments, int* status, bool capture = true) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> environment = ClientEnvironment();
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) != 0) {
      if (n > 0) output.append(buffer, static_cast<size_t>(n));
      else if (errno != EINTR) break;
    }
  }
  close(out[0]);
  int waitStatus = 0;
  if (spawned == 0) {
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
  }
  if (status) {
    *status = spawned != 0 ? 127 : WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128;
  }
  return output;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool TmuxAvailable() {
  int status = 0;
  Spawn({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxSession::TmuxSession() {
  static std::atomic<int> counter{0};
  socket_ = "brixtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  dir_ = std::filesystem::temp_directory_path() / socket_;
  std::filesystem::create_directories(dir_);
  exitFile_ = dir_ / "exit-status";
}

TmuxSession::~TmuxSession() {
  if (started_) Run({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TmuxSession::Run(std::vector<std::string> arguments, int* status, bool capture) {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  return Spawn(std::move(arguments), status, capture);
}

bool TmuxSession::Start(const std::string& command, const std::filesystem::path& directory,
                        const std::vector<std::string>& environment, int columns, int rows) {
  std::vector<std::string> arguments = {
      "start-server", ";", "set", "-g", "exit-empty", "off", ";", "set", "-g", "escape-time",
      "10", ";", "set", "-g", "remain-on-exit", "on", ";", "set", "-g", "default-shell",
      "/bin/sh", ";", "new-session", "-d", "-s", "brix", "-x", std::to_string(columns), "-y",
      std::to_string(rows), "-c", directory.string()};
  for (const std::string& setting : environment) {
    arguments.push_back("-e");
    arguments.push_back(setting);
  }
  // In a subshell, so that the status is written whatever the command does (exit included);
  // then the pane's title is set, which tmux does only once it has shown all the output before
  // it; then the shell waits, so that the pane stays as the user sees it after the command.
  arguments.push_back("(" + command + "\n)\necho $? > " + Quoted(exitFile_.string()) +
                      "\nprintf '\\033]2;" + EndedTitle + "\\033\\\\'\nread _");
  int status = 0;
  Run(arguments, &status, false);
  started_ = true;
  return status == 0;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", "brix"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Run(arguments);
}

void TmuxSession::SendText(const std::string& text) {
  Run({"send-keys", "-t", "brix", "-l", text});
}

void TmuxSession::PasteBytes(const std::string& text) {
  std::filesystem::path file = dir_ / "paste";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  Run({"load-buffer", "-b", "brixpaste", file.string()});
  Run({"paste-buffer", "-r", "-d", "-b", "brixpaste", "-t", "brix"});
}

void TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> arguments = {"send-keys", "-t", "brix", "-H"};
  for (unsigned char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    arguments.emplace_back(hex);
  }
  Run(arguments);
}

void TmuxSession::Resize(int columns, int rows) {
  Run({"resize-window", "-t", "brix", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::Paste(const std::string& text) {
  Run({"set-buffer", "-b", "brixtest", text});
  Run({"paste-buffer", "-p", "-d", "-b", "brixtest", "-t", "brix"});
}

void TmuxSession::RecordOutput(const std::filesystem::path& file) {
  Run({"pipe-pane", "-O", "-t", "brix", "cat >> " + Quoted(file.string())});
}

std::string TmuxSession::Capture(bool withAttributes, bool trailingSpaces) {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "brix"};
  if (withAttributes) arguments.push_back("-e");
  if (trailingSpaces) arguments.push_back("-N");
  return Run(arguments);
}

std::string TmuxSession::CaptureScrollback() {
  // tmux takes the last line of an empty scrollback as the screen's first.
  if (PaneFormat("#{history_size}") == "0") return "";
  return Run({"capture-pane", "-p", "-t", "brix", "-S", "-", "-E", "-1"});
}

std::vector<std::string> TmuxSession::CaptureLines() {
  std::vector<std::string> lines;
  std::istringstream text(Capture());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

bool TmuxSession::WaitForText(const std::string& text, bool withAttributes, int boundMs) {
  long deadline = NowMs() + boundMs;
  for (;;) {
    if (Capture(withAttributes).find(text) != std::string::npos) return true;
    if (NowMs() >= deadline) return false;
    SleepMs(PollMs);
  }
}

std::string TmuxSession::PaneFormat(const std::string& format) {
  std::string value = Run({"display-message", "-p", "-t", "brix", format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxSession::WaitForExit(int boundMs) {
  long deadline = NowMs() + boundMs;
  for (;;) {
    std::ifstream file(exitFile_);
    std::string line;
    if (file && std::getline(file, line) && !file.eof() &&
        PaneFormat("#{pane_title}") == EndedTitle)
      return std::atoi(line.c_str());
    if (NowMs() >= deadline) return -1;
    SleepMs(PollMs);
  }
}

}  // namespace testing_support
