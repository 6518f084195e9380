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
  fs::path SocketDir() const { return root_ / "run" / "brixley"; }
  fs::path Swap1() const { return root_ / "DEZUDAV1.$$$"; }
  fs::path Swap2() const { return root_ / "DEZUDAV2.$$$"; }

  void Install(TmuxSession& tmux) {
    ASSERT_TRUE(tmux.Start("./brixl", Brixdesk(), Environment()));
    ASSERT_TRUE(tmux.WaitForText(Installed)) << tmux.Capture();
    ASSERT_TRUE(tmux.WaitForText("ready>")) << tmux.Capture();
    ASSERT_TRUE(fs::exists(SocketDir() / "brixl.sock"));
    ASSERT_TRUE(fs::exists(Swap1()));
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

  // Runs brixl with an option outside tmux (another terminal of the same user, no terminal).
  std::string RunOption(const std::string& option) {
    std::string command = "cd '" + Brixdesk().string() + "' && env XDG_RUNTIME_DIR='" +
                          (root_ / "run").string() + "' HOME='" + (root_ / "home").string() +
                          "' ./brixl " + option + " < /dev/null > out.txt 2>&1; echo $? >> out.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadFile(Brixdesk() / "out.txt");
  }

  // An install started on another terminal: true when it was refused as already installed,
  // with a failure status.
  bool SecondInstallRefused() {
    TmuxSession other;
    if (!other.Start("./brixl", Brixdesk(), Environment())) return false;
    bool refused = other.WaitForText("Brixl is already installed");
    int status = other.WaitForExit();
    EXPECT_TRUE(refused) << other.Capture();
    return refused && status == 1;
  }

  // What a host leaves behind: its socket, the list of its swap files, the swap files.
  std::string LeftBehind() const {
    std::string left;
    for (const fs::path& path : {SocketDir() / "brixl.sock", SocketDir() / "brixl.swap", Swap1(), Swap2()})
      if (fs::symlink_status(path).type() != fs::file_type::not_found) left += path.filename().string() + " ";
    return left;
  }

  // The terminal as the shell had it: the normal screen, the cursor shown.
  static void ExpectTerminalRestored(TmuxSession& tmux) {
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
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
    EXPECT_EQ(RunOption("/U"), "Brixl is now unloaded\n0\n");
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
