// The fixture of the resident host's fault suite: each test has its own DOS root with the data
// directory, home, runtime directory and tmux servers, and the checks every case shares (what a
// host leaves behind, the terminal's modes, a fresh install that works).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace fault_suite {


namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::WriteFile;

constexpr char Installed[] = "Brixl is now installed, use   Alt + Home   to activate.";
constexpr char PoppedUp[] = "Help-F1    Glossary-F2";

inline void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A Unix socket at the path: connected (bind false) or bound and left (bind true); -1 on failure.
inline int SocketAt(const fs::path& path, bool bind) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  if ((bind ? ::bind(fd, generic, sizeof address) : connect(fd, generic, sizeof address)) == 0)
    return fd;
  close(fd);
  return -1;
}

// A process that has ended (a zombie nobody reaps counts as ended).
inline bool ProcessGone(pid_t pid) {
  if (pid <= 0) return false;
  for (int i = 0; i < 250; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) return true;
    size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
    SleepMs(20);
  }
  return false;
}

// Each test: its own DOS root with the data directory, home, runtime directory and tmux server.
class Fault : public testing::Test {
 public:  // the checks shared by the cases are free functions of the suite too
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    root_ = testing_support::MakeResidentRoot("f");
  }
  void TearDown() override {
    testing_support::ExpectNothingLeftBehind(root_);
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    if (!root_.empty()) {
      chmod(root_.c_str(), 0755);
      fs::remove_all(root_);
    }
  }

  std::vector<std::string> Environment() const {
    return testing_support::ResidentEnvironment(root_);
  }

  fs::path Brixdesk() const { return root_ / "brixdesk"; }
  // The user's socket directory, and the resident copy's own directory inside it.
  fs::path SocketDir() const { return root_ / "run" / "brixley"; }
  fs::path CopyDir() const { return testing_support::CopyDirectory(root_); }
  fs::path Swap1() const { return CopyDir() / "DEZUDAV1.$$$"; }
  fs::path Swap2() const { return CopyDir() / "DEZUDAV2.$$$"; }

  void Install(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Start("./brixl", Brixdesk(), Environment()));
    ASSERT_TRUE(tmux.WaitForText(Installed)) << tmux.Capture();
    ASSERT_TRUE(tmux.WaitForText("ready>")) << tmux.Capture();
    ASSERT_TRUE(fs::exists(CopyDir() / "brixl.sock"));
    ASSERT_TRUE(fs::exists(Swap1()));
  }

  // brixl with the option in the copy's own terminal, a job of its shell (in the background
  // while the reference is up, released once popped up): what it wrote and its status.
  std::string RunInCopy(TmuxSession& tmux, const std::string& option, bool poppedUp = false) {
    return testing_support::RunInShell(
        tmux, Brixdesk(), "./brixl " + option,
        poppedUp ? +[](TmuxSession& t) {
          t.SendKeys({"M-Home"});
          EXPECT_TRUE(t.WaitForText(PoppedUp)) << t.Capture();
        }
                 : nullptr);
  }

  // The hosted shell writes a value of its own to a file; the value.
  std::string AskShell(TmuxSession& tmux, const std::string& expression) {
    fs::path file = Brixdesk() / "asked.txt";
    fs::remove(file);
    tmux.SendText("echo " + expression + " > asked.txt.new && mv asked.txt.new asked.txt\n");
    for (int i = 0; i < 250 && !fs::exists(file); ++i) SleepMs(20);
    std::string value = fs::exists(file) ? ReadFile(file) : "";
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  pid_t HostPid(TmuxSession& tmux) { return std::atoi(AskShell(tmux, "$PPID").c_str()); }
  pid_t ShellPid(TmuxSession& tmux) { return std::atoi(AskShell(tmux, "$$").c_str()); }

  // Runs brixl with an option outside tmux (another terminal of the same user, no terminal,
  // where no copy runs).
  std::string RunOption(const std::string& option) {
    std::string command = "cd '" + Brixdesk().string() + "' && env XDG_RUNTIME_DIR='" +
                          (root_ / "run").string() + "' HOME='" + (root_ / "home").string() +
                          "' ./brixl " + option + " < /dev/null > out.txt 2>&1; echo $? >> out.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadFile(Brixdesk() / "out.txt");
  }

  // A second install typed in the copy's own terminal: true when it was refused as already
  // installed, with a failure status.
  bool SecondInstallRefused(TmuxSession& tmux) {
    tmux.SendText("clear; ./brixl; echo status=$?\n");
    bool refused = tmux.WaitForText("Brixl is already installed\nstatus=1");
    EXPECT_TRUE(refused) << tmux.Capture();
    return refused;
  }

  // What a host leaves behind: its socket, the list of its swap files, the swap files, its
  // directory; a line per copy directory left.
  std::string LeftBehind() const {
    std::string left;
    for (const fs::path& copy : testing_support::CopyDirectories(root_)) {
      size_t before = left.size();
      for (const char* name : {"brixl.sock", "brixl.swap", "DEZUDAV1.$$$", "DEZUDAV2.$$$"})
        if (fs::symlink_status(copy / name).type() != fs::file_type::not_found)
          left += std::string(name) + " ";
      if (left.size() == before) left += "directory ";
    }
    return left;
  }

  // The terminal as the shell had it: the normal screen, the cursor shown.
  static void ExpectTerminalRestored(TmuxSession& tmux) {
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  }

  // Starts an install whose copy's directory (named by the process the install will run as) is
  // made and prepared by the test first, in a wide pane; the directory, empty when the start
  // failed.
  fs::path StartInPreparedDirectory(TmuxSession& tmux, void (*prepare)(const fs::path& copy)) {
    fs::remove(Brixdesk() / "pid.txt");
    fs::remove(Brixdesk() / "go.txt");
    if (!tmux.Start("sh -c 'echo $$ > pid.tmp && mv pid.tmp pid.txt; "
                    "while [ ! -e go.txt ]; do sleep 0.02; done; exec ./brixl'",
                    Brixdesk(), Environment(), 250))  // the messages unwrapped
      return {};
    for (int i = 0; i < 250 && !fs::exists(Brixdesk() / "pid.txt"); ++i) SleepMs(20);
    std::string pid = ReadFile(Brixdesk() / "pid.txt");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    if (pid.empty()) return {};
    fs::path copy = SocketDir() / pid;
    fs::create_directories(copy);
    chmod(SocketDir().c_str(), 0700);
    chmod(copy.c_str(), 0700);
    prepare(copy);
    WriteFile(Brixdesk() / "go.txt", "");
    return copy;
  }

  // The hot key pops the reference up and Esc takes it down again.
  static void PopUpAndBack(TmuxSession& tmux) {
    tmux.SendKeys({"M-Home"});
    ASSERT_TRUE(tmux.WaitForText(PoppedUp)) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    for (int i = 0; i < 250 && tmux.Capture().find(PoppedUp) != std::string::npos; ++i)
      SleepMs(20);
    EXPECT_EQ(tmux.Capture().find(PoppedUp), std::string::npos) << tmux.Capture();
  }

  // A new copy installs, pops up and goes back, and unloads.
  void ExpectFreshInstallWorks() {
    TmuxSession again;
    Install(again);
    again.SendKeys({"M-Home"});
    EXPECT_TRUE(again.WaitForText(PoppedUp)) << again.Capture();
    again.SendKeys({"Escape"});
    EXPECT_TRUE(again.WaitForText("ready>"));
    EXPECT_EQ(RunInCopy(again, "/U"), "Brixl is now unloaded\n0\n");
    EXPECT_EQ(LeftBehind(), "");
  }

  // A directory for the tests that need a file system of their own; false when none can be
  // mounted here (the test then uses another honest means or is skipped).
  bool MountTmpfs(const fs::path& at, const std::string& options) {
    fs::create_directories(at);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(at);
    return true;
  }

  fs::path root_;
  std::vector<fs::path> mounts_;
};

}  // namespace fault_suite
