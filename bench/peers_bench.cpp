// The resident host side by side with its peers, in one run, each figure over interleaved runs
// (median and spread, lowest to highest): the shell's output through the host against the shell
// directly, through dtach and through tmux (plain, long-line, colour-heavy and mixed text, at 80 x
// 25 and 200 x 50); pastes (1 MB into a program reading raw, 100 KB of lines into one reading
// lines) against tmux; a keystroke's round trip; the proportional memory idle and after a pop-up
// against a tmux server and client; the hot key to its first byte; the start to the first frame.
// The terminal is this program, reading as fast as it can. Peers not installed are left out.
//   build/bench/peers_bench [runs] [megabytes] [parts: v viewer, o output, p pastes and keys,
//                                                m memory and hot key, s start; all by default]
// With BRIXL_BEFORE naming another build of brixl, that build runs beside the others as the
// peer "before", and the output's CPU seconds per 100 MB of the host, this build's and that
// one's, are compared.
// Figures are printed, never checked.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "peers/pty_peer.h"
#include "peers/texts.h"
#include "peers/viewer_bytes.h"

namespace fs = std::filesystem;
using peers::PtyPeer;
using peers::Spread;

namespace {

const std::string Settings("\x01\x04\x01\x0e\x0a\x02\x01", 7);  // hot key Alt + Home
const std::string AltHome = "\x1b[1;3H";
const char* const Prompt = "ready>";

bool Installed(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A DOS root with the data directory and the program, a home whose login profile sets a plain
// prompt, and a private directory for sockets.
struct Root {
  fs::path Dir = fs::temp_directory_path() / ("brixl-peers-" + std::to_string(getpid()));
  Root() {
    fs::remove_all(Dir);
    fs::create_directories(Dir / "home");
    fs::create_directories(Dir / "run");
    chmod((Dir / "run").c_str(), 0700);
    fs::copy(BRIXDESK_DIR, Dir / "brixdesk", fs::copy_options::recursive);
    fs::copy_file(BRIXL_BINARY, Dir / "brixdesk" / "brixl", fs::copy_options::overwrite_existing);
    std::ofstream(Dir / "brixdesk" / "brixopts.r", std::ios::binary) << Settings;
    std::ofstream(Dir / "home" / ".bash_profile") << "PS1='ready> '\nunset PROMPT_COMMAND\n";
    std::ofstream(Dir / "home" / ".profile") << "PS1='ready> '\n";
    std::ofstream(Dir / "tmux.conf") << "set -g status off\nset -g escape-time 10\n";
  }
  ~Root() { fs::remove_all(Dir); }
  // Another build of the program in a root of its own (its swap files and socket apart).
  std::string Before;
  void AddBefore(const std::string& binary) {
    fs::create_directories(Dir / "before");
    fs::create_directories(Dir / "run-before");
    chmod((Dir / "run-before").c_str(), 0700);
    fs::copy(BRIXDESK_DIR, Dir / "before" / "brixdesk", fs::copy_options::recursive);
    fs::copy_file(binary, Dir / "before" / "brixdesk" / "brixl", fs::copy_options::overwrite_existing);
    std::ofstream(Dir / "before" / "brixdesk" / "brixopts.r", std::ios::binary) << Settings;
    Before = (Dir / "before" / "brixdesk").string();
  }
  std::vector<std::string> Environment() const {
    return {"HOME=" + (Dir / "home").string(), "XDG_RUNTIME_DIR=" + (Dir / "run").string(),
            "ENV=" + (Dir / "home" / ".profile").string(), "TERM=xterm-256color"};
  }
  std::string Work() const { return (Dir / "brixdesk").string(); }
};

// The peers over the same login shell: the shell directly, dtach, tmux, a bare relay (the least a
// program between shell and terminal does: bench/peers/bare_relay.cpp), the resident host.
std::vector<PtyPeer> StartPeers(const Root& root, int rows, int columns) {
  std::vector<PtyPeer> peers;
  auto start = [&](const std::string& name, const std::vector<std::string>& argv,
                   const std::string& socket = "") {
    PtyPeer peer;
    peer.Name = name;
    peer.Socket = socket;
    std::string work = name == "before" ? root.Before : root.Work();
    std::vector<std::string> environment = root.Environment();
    if (name == "before") environment[1] = "XDG_RUNTIME_DIR=" + (root.Dir / "run-before").string();
    if (!peers::StartPeer(peer, argv, rows, columns, work, environment) ||
        peers::WaitForMarker(peer, Prompt, 10000) < 0) {
      std::printf("%s did not start: left out\n", name.c_str());
      peers::StopPeer(peer);
      return;
    }
    peers::ReadUntilQuiet(peer, 100, 2000);
    peers.push_back(peer);
  };
  static int started = 0;
  std::string tag = std::to_string(getpid()) + "-" + std::to_string(++started);
  start("direct", {"bash", "-l"});
  if (Installed("dtach"))
    start("dtach", {"dtach", "-c", (root.Dir / "run" / ("dtach-" + tag)).string(), "-E", "-z",
                    "-r", "none", "bash", "-l"}, "dtach-" + tag);
  if (Installed("tmux"))
    start("tmux", {"tmux", "-L", "brixpeers-" + tag, "-f", (root.Dir / "tmux.conf").string(),
                   "new-session", "bash -l"}, "brixpeers-" + tag);
  start("relay", {BARE_RELAY_BINARY, "bash", "-l"});
  start("brixl", {"./brixl"});
  if (!root.Before.empty()) start("before", {"./brixl"});
  return peers;
}

// Each shell is told to exit, so that dtach's and tmux's servers end with it.
void StopPeers(std::vector<PtyPeer>& peers) {
  for (PtyPeer& peer : peers) {
    peers::WriteAll(peer, "exit\n");
    peers::ReadUntilQuiet(peer, 200, 2000);
    peers::StopPeer(peer);
  }
}

// One command at the prompt, timed to the marker its end prints: milliseconds, -1 on failure.
// Each run's marker is its own, so that a peer that draws its screen again never shows an old one.
std::string Marker() {
  static int count = 0;
  return "DONE" + std::to_string(++count);
}

double Timed(PtyPeer& peer, const std::string& command) {
  peer.Tail.clear();
  std::string marker = Marker();
  double start = peers::NowMs();
  if (!peers::WriteAll(peer, command + "; printf '\\137%s\\137\\n' " + marker + "\n")) return -1;
  double end = peers::WaitForMarker(peer, "_" + marker + "_", 300000);
  peers::WaitForMarker(peer, Prompt, 5000);
  peers::ReadUntilQuiet(peer, 30, 1000);
  return end < 0 ? -1 : end - start;
}

using Figures = std::map<std::string, std::vector<double>>;  // peer -> ms of each run

PtyPeer* Find(std::vector<PtyPeer>& peers, const std::string& name) {
  for (PtyPeer& peer : peers)
    if (peer.Name == name) return &peer;
  return nullptr;
}

// The host's time over another's, run by run.
Spread RatioOf(const Figures& f, const std::string& of, const std::string& over) {
  std::vector<double> ratios;
  if (!f.count(of) || !f.count(over)) return {};
  for (size_t i = 0; i < f.at(of).size() && i < f.at(over).size(); ++i)
    if (f.at(of)[i] > 0 && f.at(over)[i] > 0) ratios.push_back(f.at(of)[i] / f.at(over)[i]);
  return peers::SpreadOf(ratios);
}

// A peer against the better of the shell directly and dtach, run by run.
Spread RatioOverBest(const Figures& f, const std::string& of) {
  std::vector<double> ratios;
  if (!f.count(of) || !f.count("direct")) return {};
  for (size_t i = 0; i < f.at(of).size(); ++i) {
    double best = f.at("direct")[i];
    if (f.count("dtach") && f.at("dtach")[i] > 0 && f.at("dtach")[i] < best) best = f.at("dtach")[i];
    if (best > 0 && f.at(of)[i] > 0) ratios.push_back(f.at(of)[i] / best);
  }
  return peers::SpreadOf(ratios);
}

const char* const Columns[] = {"direct", "dtach", "tmux", "relay", "brixl", "before"};

void PrintRow(const std::string& what, const Figures& f, bool overBest) {
  std::printf("%-34s", what.c_str());
  for (const char* name : Columns) {
    if (f.count(name)) std::printf(" %7.0f", peers::SpreadOf(f.at(name)).Median);
    else std::printf(" %7s", "-");
  }
  auto print = [](const Spread& s) { std::printf("   %.2f (%.2f-%.2f)", s.Median, s.Low, s.High); };
  if (overBest) {
    print(RatioOverBest(f, "brixl"));
    print(RatioOverBest(f, "relay"));
    print(RatioOf(f, "brixl", "relay"));
  }
  print(RatioOf(f, "brixl", "tmux"));
  std::printf("\n");
}

void Throughput(const Root& root, int runs, size_t bytes) {
  const int sizes[2][2] = {{25, 80}, {50, 200}};
  std::printf("\nOutput through each, ms (median of %d interleaved runs); the ratios brixl and the "
              "bare relay over the best of direct and dtach, brixl over the relay and over tmux "
              "(median, lowest-highest)\n", runs);
  std::printf("%-34s %7s %7s %7s %7s %7s %7s   %-18s %-18s %-18s %s\n", "", "direct", "dtach",
              "tmux", "relay", "brixl", "before", "brixl/best", "relay/best", "brixl/relay",
              "brixl/tmux");
  for (const auto& size : sizes) {
    std::vector<PtyPeer> all = StartPeers(root, size[0], size[1]);
    std::map<std::string, Figures> figures;  // kind -> figures
    std::map<std::string, Figures> cpu;  // kind -> the hosts' CPU seconds per 100 MB, run by run
    for (int run = 0; run < runs; ++run)
      for (const peers::TextKind& kind : peers::TextKinds)
        for (size_t k = 0; k < all.size(); ++k) {
          PtyPeer& peer = all[(k + static_cast<size_t>(run)) % all.size()];  // the order turns
          bool host = peer.Name == "brixl" || peer.Name == "before";
          double before = host ? peers::CpuSeconds(peer.Pid) : 0;
          figures[kind.Name][peer.Name].push_back(Timed(peer, "cat " + root.Work() + "/" + kind.File));
          double after = host ? peers::CpuSeconds(peer.Pid) : 0;
          if (host && before >= 0 && after >= before)
            cpu[kind.Name][peer.Name].push_back((after - before) * (100.0 * (1 << 20)) /
                                                static_cast<double>(bytes));
        }
    for (const peers::TextKind& kind : peers::TextKinds)
      PrintRow(std::string(kind.Name) + ", " + std::to_string(size[1]) + " x " +
                   std::to_string(size[0]) + " (" + std::to_string(bytes >> 20) + " MB)",
               figures[kind.Name], true);
    for (const peers::TextKind& kind : peers::TextKinds) {
      Figures& f = cpu[kind.Name];
      if (!f.count("brixl")) continue;
      std::printf("  host CPU s per 100 MB, %-14s brixl %.3f", kind.Name,
                  peers::SpreadOf(f["brixl"]).Median);
      if (f.count("before")) {
        Spread ratio = RatioOf(f, "brixl", "before");
        std::printf(", before %.3f: brixl/before %.3f (%.2f-%.2f)",
                    peers::SpreadOf(f["before"]).Median, ratio.Median, ratio.Low, ratio.High);
      }
      std::printf("\n");
    }
    StopPeers(all);
  }
}

// A paste timed from its first byte to the marker the reading program prints when all came.
double Paste(PtyPeer& peer, const std::string& program, const std::string& text) {
  peer.Tail.clear();
  std::string marker = Marker();
  if (!peers::WriteAll(peer, program + "; printf '\\137%s\\137\\n' " + marker + "\n")) return -1;
  if (peers::WaitForMarker(peer, "_GO_", 5000) < 0) return -1;
  double start = peers::NowMs();
  if (!peers::WriteAll(peer, text)) return -1;
  double end = peers::WaitForMarker(peer, "_" + marker + "_", 120000);
  peers::WaitForMarker(peer, Prompt, 5000);
  peers::ReadUntilQuiet(peer, 30, 1000);
  return end < 0 ? -1 : end - start;
}

void Pastes(const Root& root, int runs) {
  std::vector<PtyPeer> all = StartPeers(root, 25, 80);
  std::string raw, lines;
  for (size_t i = 0; raw.size() < (1u << 20); ++i) raw.push_back(static_cast<char>('a' + i % 26));
  for (int i = 0; lines.size() < 100000; ++i)
    lines += "pasted line " + std::to_string(i) + " of the ledger: 1,234.56 debit\r";
  int lineCount = 0;
  for (char ch : lines) lineCount += ch == '\r';
  Figures rawFigures, lineFigures;
  for (int run = 0; run < runs; ++run)
    for (size_t k = 0; k < all.size(); ++k) {
      PtyPeer& peer = all[(k + static_cast<size_t>(run)) % all.size()];
      rawFigures[peer.Name].push_back(Paste(
          peer, "stty raw -echo; printf '\\137GO\\137'; head -c 1048576 >/dev/null; stty sane", raw));
      lineFigures[peer.Name].push_back(Paste(
          peer, "printf '\\137GO\\137'; head -n " + std::to_string(lineCount) + " >/dev/null",
          lines));
    }
  std::printf("\nPastes, ms (median of %d); brixl / tmux\n", runs);
  PrintRow("1 MB into a program reading raw", rawFigures, false);
  PrintRow("100 KB of lines into one reading lines", lineFigures, false);

  // A keystroke's round trip: a character to the prompt and its echo back, then erased.
  Figures keys;
  for (int run = 0; run < runs; ++run)
    for (PtyPeer& peer : all) {
      std::vector<double> trips;
      for (int i = 0; i < 20; ++i) {
        peer.Tail.clear();
        double sent = peers::NowMs();
        if (!peers::WriteAll(peer, "q")) break;
        double back = peers::WaitForMarker(peer, "q", 2000);
        if (back < 0) break;
        trips.push_back(back - sent);
        peers::WriteAll(peer, "\x7f");
        peers::ReadUntilQuiet(peer, 5, 500);
      }
      keys[peer.Name].push_back(peers::SpreadOf(trips).Median * 1000);
    }
  std::printf("\nKeystroke to its echo, microseconds (median); brixl / tmux\n");
  PrintRow("one key at the prompt", keys, false);
  if (keys.count("dtach")) {
    Spread overDtach = RatioOf(keys, "brixl", "dtach");
    std::printf("%-34s %.2f (%.2f-%.2f)\n", "brixl / dtach", overDtach.Median, overDtach.Low,
                overDtach.High);
  }
  StopPeers(all);
}

// Proportional memory idle and after a pop-up, the hot key to its first byte.
void MemoryAndHotKey(const Root& root, int runs) {
  std::vector<PtyPeer> all = StartPeers(root, 25, 80);
  PtyPeer* host = Find(all, "brixl");
  PtyPeer* tmux = Find(all, "tmux");
  PtyPeer* dtach = Find(all, "dtach");
  if (!host) return;
  sleep(4);  // the host gives memory back once nothing has happened for a moment
  // A peer's processes: all whose command line holds its own socket's name (client and server).
  auto processesPss = [](const std::string& socket) {
    long kb = 0;
    std::string command = "exec pgrep -f '" + socket + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      for (int pid = 0; fscanf(pipe, "%d", &pid) == 1;) kb += peers::PssKb(pid);
      pclose(pipe);
    }
    return kb;
  };
  long idle = peers::PssKb(host->Pid);
  std::vector<double> toFirst, toScreen;
  for (int i = 0; i < runs; ++i) {
    host->Tail.clear();
    double sent = peers::NowMs();
    peers::WriteAll(*host, AltHome);
    size_t before = host->Bytes;
    while (host->Bytes == before && peers::NowMs() - sent < 5000) peers::Pump(*host, 5);
    toFirst.push_back(peers::NowMs() - sent);
    double screen = peers::WaitForMarker(*host, "Glossary-F2", 5000);
    if (screen > 0) toScreen.push_back(screen - sent);
    peers::ReadUntilQuiet(*host, 200, 5000);
    peers::WriteAll(*host, "\x1b");
    peers::ReadUntilQuiet(*host, 200, 5000);
  }
  sleep(4);
  long after = peers::PssKb(host->Pid);
  // A pop-up that searches every text (the search module loaded, the index opened), then closed.
  peers::WriteAll(*host, AltHome);
  peers::WaitForMarker(*host, "Glossary-F2", 5000);
  peers::ReadUntilQuiet(*host, 200, 5000);
  peers::WriteAll(*host, "/depreciation\r");
  double listed = peers::WaitForMarker(*host, "found", 5000);
  peers::ReadUntilQuiet(*host, 200, 5000);
  peers::WriteAll(*host, "\x1b");
  peers::ReadUntilQuiet(*host, 200, 5000);
  peers::WriteAll(*host, "\x1b");
  peers::ReadUntilQuiet(*host, 200, 5000);
  sleep(4);
  long searched = peers::PssKb(host->Pid);
  std::printf("\nProportional memory (PSS), KB: brixl host idle %ld, after %d pop-ups %ld, after a "
              "pop-up that searched%s %ld", idle, runs, after, listed > 0 ? "" : " (no list seen)",
              searched);
  if (tmux) std::printf("; tmux server + client %ld", processesPss(tmux->Socket));
  if (dtach) std::printf("; dtach master + client %ld", processesPss(dtach->Socket));
  Spread first = peers::SpreadOf(toFirst), screen = peers::SpreadOf(toScreen);
  std::printf("\nHot key to its first byte: median %.2f ms (%.2f-%.2f); to the main screen "
              "written: median %.1f ms\n", first.Median, first.Low, first.High, screen.Median);
  StopPeers(all);
}

// The program started on its own (/S): to its first byte and to the main screen.
void StartUp(const Root& root, int runs) {
  std::vector<double> first, frame;
  for (int i = 0; i < runs; ++i) {
    PtyPeer peer;
    peer.Name = "brixl /S";
    double start = peers::NowMs();
    if (!peers::StartPeer(peer, {"./brixl", "/S"}, 25, 80, root.Work(), root.Environment())) break;
    while (peer.Bytes == 0 && peers::NowMs() - start < 5000) peers::Pump(peer, 5);
    first.push_back(peers::NowMs() - start);
    double shown = peers::WaitForMarker(peer, "Exit-Esc", 10000);
    if (shown > 0) frame.push_back(shown - start);
    peers::StopPeer(peer);
  }
  Spread a = peers::SpreadOf(first), b = peers::SpreadOf(frame);
  std::printf("\nStart (brixl /S) to its first byte: median %.1f ms (%.1f-%.1f); to the main "
              "screen's bar: median %.1f ms (%.1f-%.1f)\n", a.Median, a.Low, a.High, b.Median,
              b.Low, b.High);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  size_t megabytes = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 20;
  Root root;
  if (const char* before = std::getenv("BRIXL_BEFORE")) root.AddBefore(before);
  peers::WriteTexts(root.Work(), megabytes << 20);
  std::printf("Peers: dtach %s, tmux %s; %d runs\n", Installed("dtach") ? "yes" : "not installed",
              Installed("tmux") ? "yes" : "not installed", runs);
  std::string parts = argc > 3 ? argv[3] : "vopms";
  if (parts.find('v') != std::string::npos) {
    peers::ViewerBytes viewer = peers::MeasureViewer(root.Work(), root.Environment());
    std::printf("\nViewer, bytes sent (256 colours, a terminal that scrolls rows): one Down %zu, "
                "less %zu (ratio %.2f); one PgDn %zu, less %zu, the page rewritten %zu\n",
                viewer.Down, viewer.LessDown,
                viewer.LessDown ? static_cast<double>(viewer.Down) / viewer.LessDown : 0.0,
                viewer.PageDown, viewer.LessPageDown, viewer.PageRewrite);
  }
  if (parts.find('o') != std::string::npos) Throughput(root, runs, megabytes << 20);
  if (parts.find('p') != std::string::npos) Pastes(root, runs);
  if (parts.find('m') != std::string::npos) MemoryAndHotKey(root, runs);
  if (parts.find('s') != std::string::npos) StartUp(root, runs);
  return 0;
}
