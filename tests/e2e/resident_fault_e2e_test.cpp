// The resident host under faults, end to end against the built brixl in tmux: signals to the
// host popped up and not, kill -9, the shell ending during a pop-up, a full disk, a read-only
// directory and planted links where the swap files go, a stale socket, idle socket clients,
// requests while popped up, a paste while a program floods the terminal, a missing topic file
// inside the pop-up, and installs that cannot work. Each case states what is right and checks
// that nothing the user had is lost: the shell's screen, the terminal's modes, files beside the
// program, and the next install.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/resident_fault_fixture.h"

namespace {

using namespace fault_suite;

// A signal to the host, popped up or not, that ends it: the pop-up is taken down, the shell's
// screen comes back with the cursor shown and the terminal's modes as they were, the shell is
// hung up, nothing is left, and the host ends by the signal.
void ExpectSignalEndsTheHostInOrder(Fault& f, int signalNumber, bool poppedUp) {
  std::string name = std::string(strsignal(signalNumber)) + (poppedUp ? ", popped up" : "");
  TmuxSession tmux;
  f.Install(tmux);
  pid_t host = f.HostPid(tmux), shell = f.ShellPid(tmux);
  ASSERT_GT(host, 0) << name;
  tmux.SendText("echo the-users-line\n");
  ASSERT_TRUE(tmux.WaitForText("the-users-line"));
  if (poppedUp) {
    tmux.SendKeys({"M-Home"});
    ASSERT_TRUE(tmux.WaitForText(PoppedUp)) << name;
  }
  kill(host, signalNumber);
  EXPECT_EQ(tmux.WaitForExit(), 128 + signalNumber) << name;
  EXPECT_TRUE(ProcessGone(shell)) << name;
  EXPECT_EQ(f.LeftBehind(), "") << name;
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("the-users-line"), std::string::npos) << name << "\n" << screen;
  EXPECT_EQ(screen.find(PoppedUp), std::string::npos) << name << "\n" << screen;
  Fault::ExpectTerminalRestored(tmux);
}

// SIGTERM, SIGHUP and SIGINT, popped up and not; then a new install works.
TEST_F(Fault, EndingSignalsToTheHostRestoreEverythingAndLeaveNothing) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
    for (bool poppedUp : {false, true}) ExpectSignalEndsTheHostInOrder(*this, signalNumber, poppedUp);
  ExpectFreshInstallWorks();
}

// Every other signal whose default action ends a program, real-time signals included, ends the
// host in the same order; SIGPIPE does not end it.
TEST_F(Fault, EveryOtherSignalThatWouldEndTheHostEndsItInOrder) {
  struct Case {
    int Signal;
    bool PoppedUp;
  } cases[] = {{SIGUSR1, true},  {SIGUSR2, false}, {SIGALRM, true},   {SIGVTALRM, false},
               {SIGPROF, true},  {SIGXCPU, false}, {SIGPWR, true},    {SIGIO, false},
               {SIGRTMIN, true}, {SIGRTMAX, false}, {SIGRTMIN + 5, true}};
  for (const Case& c : cases) ExpectSignalEndsTheHostInOrder(*this, c.Signal, c.PoppedUp);
  TmuxSession tmux;
  Install(tmux);
  kill(HostPid(tmux), SIGPIPE);
  PopUpAndBack(tmux);
  tmux.SendText("exit 6\n");
  EXPECT_EQ(tmux.WaitForExit(), 6);
}

// A crash (or a quit) while the reference is up: the shell's screen comes back with the cursor
// shown, the terminal's modes are restored, the shell is hung up and nothing is left.
TEST_F(Fault, ACrashDuringAPopupGivesTheShellsScreenBack) {
  for (int signalNumber : {SIGSEGV, SIGQUIT, SIGABRT, SIGBUS})
    ExpectSignalEndsTheHostInOrder(*this, signalNumber, true);
}

// A crash while the reference is up over a program's alternate screen, which it draws over where
// it is: that screen is written back with the cursor shown, the reference gone from it.
TEST_F(Fault, ACrashDuringAPopupOverAProgramsAlternateScreenWritesThatScreenBack) {
  TmuxSession tmux;
  Install(tmux);
  pid_t host = HostPid(tmux);
  ASSERT_GT(host, 0);
  tmux.SendText("printf '\\033[?1049h\\033[Hthe-programs-%s\\n' screen; cat\n");
  ASSERT_TRUE(tmux.WaitForText("the-programs-screen")) << tmux.Capture();
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText(PoppedUp)) << tmux.Capture();
  kill(host, SIGSEGV);
  EXPECT_EQ(tmux.WaitForExit(), 128 + SIGSEGV);
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("the-programs-screen"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(PoppedUp), std::string::npos) << screen;
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  EXPECT_EQ(LeftBehind(), "");
}

// kill -9 leaves what it must (nothing can run in the host), the shell goes with its terminal;
// then /U says nothing is loaded and clears what was left, and a new install works.
TEST_F(Fault, AfterKillNineUnloadClearsWhatWasLeftAndANewInstallWorks) {
  TmuxSession tmux;
  Install(tmux);
  pid_t host = HostPid(tmux), shell = ShellPid(tmux);
  kill(host, SIGKILL);
  EXPECT_EQ(tmux.WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(ProcessGone(shell));
  EXPECT_EQ(LeftBehind(), "brixl.sock brixl.swap DEZUDAV1.$$$ ");
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
  EXPECT_EQ(LeftBehind(), "");
  // And straight after another kill -9, an install clears the rest itself.
  TmuxSession second;
  Install(second);
  kill(HostPid(second), SIGKILL);
  EXPECT_EQ(second.WaitForExit(), 128 + SIGKILL);
  ExpectFreshInstallWorks();
}

// The shell ends while the reference is up: the pop-up stays until the user leaves it, then the
// host ends with the shell's status and leaves nothing.
TEST_F(Fault, TheShellEndingDuringAPopupEndsTheHostWhenThePopupIsLeft) {
  TmuxSession tmux;
  Install(tmux);
  tmux.SendText("echo $$ > shell.pid; sleep 0.5; exit 5\n");
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText(PoppedUp));
  // The shell has ended once it is gone or a zombie (the host reaps it only after the pop-up).
  fs::path pidFile = Brixdesk() / "shell.pid";
  auto shellEnded = [&] {
    std::string pid = ReadFile(pidFile);
    if (pid.empty() || pid.back() != '\n') return false;
    std::string stat = ReadFile("/proc/" + pid.substr(0, pid.size() - 1) + "/stat");
    size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close, 3, ") Z") == 0);
  };
  for (int i = 0; i < 500 && !shellEnded(); ++i) SleepMs(20);
  ASSERT_TRUE(shellEnded());
  // A key through the pop-up and its answer: the host has gone round its loop since.
  tmux.SendKeys({"F9"});
  ASSERT_TRUE(tmux.WaitForText("Push any key to continue")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(PoppedUp));
  EXPECT_NE(tmux.Capture().find(PoppedUp), std::string::npos);
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 5);
  EXPECT_EQ(LeftBehind(), "");
  ExpectTerminalRestored(tmux);
}

// The disk fills while the copy is resident: the exchange at the next hot key fails, the fatal
// message says the shell goes on, and it does. Done on a small tmpfs where one can be mounted,
// else with a file size limit on the host (its writes then fail as on a full disk).
TEST_F(Fault, AFullDiskAtPopupTimeTakesTheCopyOutAndTheShellGoesOn) {
  fs::path disk = root_ / "disk";
  bool tmpfs = MountTmpfs(disk, "size=64m,mode=0755");
  if (tmpfs) {
    root_ = disk;
    testing_support::FillResidentRoot(root_);
  }
  TmuxSession tmux;
  Install(tmux);
  pid_t host = HostPid(tmux);
  if (tmpfs) {
    // Fill what is left of the disk.
    std::ofstream filler(root_ / "filler", std::ios::binary);
    std::string block(65536, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  } else {
    rlimit limit{4096, 4096};
    ASSERT_EQ(prlimit(host, RLIMIT_FSIZE, &limit, nullptr), 0) << std::strerror(errno);
  }
  tmux.SendText("echo before-the-key\n");
  ASSERT_TRUE(tmux.WaitForText("before-the-key"));
  tmux.SendKeys({"M-Home"});
  EXPECT_TRUE(tmux.WaitForText("  Fatal error swapping between file and memory.")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("Brixley has closed and your shell goes on")) << tmux.Capture();
  tmux.SendText("echo still-here\n");
  EXPECT_TRUE(tmux.WaitForText("still-here")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("before-the-key"), std::string::npos);
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
  EXPECT_EQ(LeftBehind(), "");
  tmux.SendText("exit 3\n");
  EXPECT_EQ(tmux.WaitForExit(), 3);
  ExpectTerminalRestored(tmux);
}

// Where the swap files go cannot be written: the install says why, ends with 1 and leaves
// nothing, the terminal as it was. A read-only mount where one can be made, else a directory
// without write permission (which binds every user but root).
TEST_F(Fault, AReadOnlySwapDirectoryRefusesTheInstallWithTheReason) {
  // The copy's own directory, made read-only by a mount where one can be made, else by its mode
  // (which binds every user but root).
  static std::vector<fs::path>* mounts = &mounts_;
  static bool readOnly = false;
  readOnly = false;
  TmuxSession tmux;
  fs::path copy = StartInPreparedDirectory(tmux, [](const fs::path& copy) {
    if (mount(copy.c_str(), copy.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      mounts->push_back(copy);
      readOnly = mount(nullptr, copy.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    if (!readOnly && geteuid() != 0) readOnly = chmod(copy.c_str(), 0500) == 0;
  });
  ASSERT_FALSE(copy.empty());
  if (!readOnly) {
    tmux.WaitForExit();
    GTEST_SKIP() << "no read-only directory can be made here";
  }
  EXPECT_EQ(tmux.WaitForExit(), 1);
  std::string screen = tmux.Capture();
  // Refused before anything says it is installed, with the directory and the reason.
  EXPECT_NE(screen.find("brixl: cannot install: " + copy.string() + " (where the swap files go): "),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("is now installed"), std::string::npos) << screen;
  for (const char* name : {"brixl.sock", "brixl.swap", "DEZUDAV1.$$$", "DEZUDAV2.$$$"})
    EXPECT_FALSE(fs::exists(copy / name)) << name;
  ExpectTerminalRestored(tmux);
}

// A copy's directory that others may write to (where its socket and swap files go) is refused
// before the install says anything, as root too (the mode decides, not the access).
TEST_F(Fault, ACopyDirectoryOthersMayWriteRefusesTheInstallBeforeItsMessages) {
  TmuxSession tmux;
  fs::path copy = StartInPreparedDirectory(
      tmux, [](const fs::path& copy) { chmod(copy.c_str(), 0777); });
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(tmux.WaitForExit(), 1);
  std::string screen = tmux.Capture();
  screen.erase(std::remove(screen.begin(), screen.end(), '\n'), screen.end());  // as one line
  EXPECT_NE(screen.find("brixl: cannot install: no safe directory for the socket of the resident "
                        "copy: " + copy.string() + " is open to other users"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("is now installed"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Error attempting to swap memory"), std::string::npos) << screen;
  for (const char* name : {"brixl.sock", "brixl.swap", "DEZUDAV1.$$$", "DEZUDAV2.$$$"})
    EXPECT_FALSE(fs::exists(copy / name)) << name;
  ExpectTerminalRestored(tmux);
}

// A link planted where a swap file goes is never followed: at install the first save is refused
// with the reason; while resident the exchange fails as fatal and the shell goes on. The file
// the link points to is untouched either way.
TEST_F(Fault, ALinkPlantedWhereASwapFileGoesIsNeverWrittenThrough) {
  static fs::path victim;
  victim = root_ / "home" / "precious.txt";
  WriteFile(victim, "the user's own words\n");
  {
    TmuxSession tmux;
    fs::path copy = StartInPreparedDirectory(
        tmux, [](const fs::path& copy) { fs::create_symlink(victim, copy / "DEZUDAV1.$$$"); });
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(tmux.WaitForExit(), 1);
    EXPECT_TRUE(tmux.WaitForText("DEZUDAV1.$$$: a symbolic link is in the way")) << tmux.Capture();
    // Refused before the install says it is done.
    EXPECT_EQ(tmux.Capture().find("is now installed"), std::string::npos) << tmux.Capture();
    EXPECT_EQ(ReadFile(victim), "the user's own words\n");
    EXPECT_TRUE(fs::is_symlink(copy / "DEZUDAV1.$$$"));
    fs::remove(copy / "DEZUDAV1.$$$");
  }
  // The same for the second swap file.
  {
    TmuxSession tmux;
    fs::path copy = StartInPreparedDirectory(
        tmux, [](const fs::path& copy) { fs::create_symlink(victim, copy / "DEZUDAV2.$$$"); });
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(tmux.WaitForExit(), 1);
    EXPECT_TRUE(tmux.WaitForText("DEZUDAV2.$$$: a symbolic link is in the way")) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("is now installed"), std::string::npos) << tmux.Capture();
    EXPECT_FALSE(fs::exists(copy / "DEZUDAV1.$$$"));  // the first one's trial left nothing
    EXPECT_EQ(ReadFile(victim), "the user's own words\n");
    fs::remove(copy / "DEZUDAV2.$$$");
  }
  TmuxSession tmux;
  Install(tmux);
  fs::create_symlink(victim, Swap2());
  tmux.SendKeys({"M-Home"});
  EXPECT_TRUE(tmux.WaitForText("  Fatal error swapping between file and memory.")) << tmux.Capture();
  tmux.SendText("echo still-here\n");
  EXPECT_TRUE(tmux.WaitForText("still-here"));
  EXPECT_EQ(ReadFile(victim), "the user's own words\n");
  EXPECT_TRUE(fs::is_symlink(Swap2()));
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// What a host that was killed left in its directory (a socket bound with nobody listening, the
// list of its swap files, a swap file), and the empty directory of one killed before it had a
// socket: the next install clears them away.
TEST_F(Fault, AStaleSocketIsTakenOverByTheNextInstall) {
  fs::path stale = SocketDir() / "999999999", empty = SocketDir() / "999999998";
  fs::create_directories(stale);
  fs::create_directories(empty);
  for (const fs::path& directory : {SocketDir(), stale, empty}) chmod(directory.c_str(), 0700);
  int fd = SocketAt(stale / "brixl.sock", true);
  ASSERT_GE(fd, 0);
  close(fd);
  WriteFile(stale / "DEZUDAV2.$$$", "left by a host that was killed during a pop-up");
  WriteFile(stale / "brixl.swap",
            (stale / "DEZUDAV1.$$$").string() + "\n" + (stale / "DEZUDAV2.$$$").string() + "\n");
  TmuxSession tmux;
  Install(tmux);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(empty));
  EXPECT_TRUE(SecondInstallRefused(tmux));
  EXPECT_EQ(RunInCopy(tmux, "/U"), "Brixl is now unloaded\n0\n");
  EXPECT_EQ(LeftBehind(), "");
}

// Clients that connect and send nothing delay no keystroke and no other request: the hot key,
// the shell, a second install and /U are all answered while they hang on.
TEST_F(Fault, IdleSocketClientsDelayNothing) {
  TmuxSession tmux;
  Install(tmux);
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) {  // more than are held at a time
    int fd = SocketAt(CopyDir() / "brixl.sock", false);
    if (fd >= 0) idle.push_back(fd);
  }
  tmux.SendText("echo typed-meanwhile\n");
  EXPECT_TRUE(tmux.WaitForText("typed-meanwhile", false, 500)) << tmux.Capture();
  tmux.SendKeys({"M-Home"});
  EXPECT_TRUE(tmux.WaitForText(PoppedUp, false, 1000));
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitForText("ready>"));
  EXPECT_TRUE(SecondInstallRefused(tmux));
  EXPECT_EQ(RunInCopy(tmux, "/U"), "Brixl is now unloaded\n0\n");
  for (int fd : idle) close(fd);
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// While the reference is up, /U from a job of the copy's shell is refused at once, and the
// pop-up goes on undisturbed.
TEST_F(Fault, RequestsWhilePoppedUpAreAnsweredAtOnce) {
  TmuxSession tmux;
  Install(tmux);
  EXPECT_EQ(RunInCopy(tmux, "/U", true), "Unable to unload Brixl\n1\n");
  EXPECT_NE(tmux.Capture().find(PoppedUp), std::string::npos);
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitForText("ready>"));
  EXPECT_EQ(RunInCopy(tmux, "/U"), "Brixl is now unloaded\n0\n");
  EXPECT_EQ(LeftBehind(), "");
}

// A megabyte pasted while a program floods the terminal without reading its input arrives
// complete and in order; meanwhile the hot key and /U keep working; Ctrl-C during a flood
// interrupts at once and drops the input not yet read, as the line discipline does.
TEST_F(Fault, APasteDuringAFloodArrivesWholeAndCtrlCStillInterrupts) {
  TmuxSession tmux;
  Install(tmux);
  std::string pasted;
  for (int line = 0; pasted.size() < (1u << 20); ++line)
    pasted += "line " + std::to_string(line) + " " + std::string(90, 'a' + line % 26) + "\n";
  tmux.SendText("stty -echo; yes | head -c 4000000; cat > got.txt; stty echo\n");
  tmux.PasteBytes(pasted);
  tmux.SendKeys({"C-d"});
  fs::path got = Brixdesk() / "got.txt";
  for (int i = 0; i < 3000 && !(fs::exists(got) && fs::file_size(got) >= pasted.size()); ++i)
    SleepMs(20);
  EXPECT_TRUE(tmux.WaitForText("ready>", false, 20000));
  ASSERT_TRUE(fs::exists(got));
  EXPECT_EQ(fs::file_size(got), pasted.size());
  EXPECT_TRUE(ReadFile(got) == pasted);
  // A flood that never ends: the hot key pops up over it, /U is answered, Ctrl-C ends it.
  std::string ran = testing_support::RunInShell(tmux, Brixdesk(), "./brixl /U", [](TmuxSession& t) {
    t.SendText("clear; yes\n");
    ASSERT_TRUE(t.WaitForText("y\ny\ny\ny\n")) << t.Capture();
    t.SendKeys({"M-Home"});
    EXPECT_TRUE(t.WaitForText(PoppedUp, false, 10000)) << t.Capture();
  });
  EXPECT_EQ(ran, "Unable to unload Brixl\n1\n");
  tmux.SendKeys({"Escape"});
  for (int i = 0; i < 500 && tmux.Capture().find(PoppedUp) != std::string::npos; ++i) SleepMs(20);
  ASSERT_EQ(tmux.Capture().find(PoppedUp), std::string::npos);
  tmux.SendKeys({"C-c"});
  tmux.SendText("clear; echo flood-$((6*7))\n");
  EXPECT_TRUE(tmux.WaitForText("flood-42", false, 20000)) << tmux.Capture();
  // A program that reads nothing, a megabyte pasted behind it, then Ctrl-C: the program is
  // interrupted at once and the paste it never read is dropped, not typed into the shell.
  tmux.SendText("echo sleeping-$((6*7)); sleep 60\n");
  ASSERT_TRUE(tmux.WaitForText("sleeping-42")) << tmux.Capture();
  tmux.PasteBytes(pasted);
  // The terminal's echo shows the paste filling the line discipline's buffer of 4 KB (to line
  // 41), the rest held behind it.
  ASSERT_TRUE(tmux.WaitForText("line 40 ")) << tmux.Capture();
  tmux.SendKeys({"C-c"});
  tmux.SendText("echo interrupted-$((6*7))\n");
  EXPECT_TRUE(tmux.WaitForText("interrupted-42", false, 10000)) << tmux.Capture();
  // Whatever of the paste reached the shell would show before the answer to a later line.
  tmux.SendText("echo checked-$((6*7))\n");
  EXPECT_TRUE(tmux.WaitForText("checked-42", false, 10000)) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("line 1"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(RunInCopy(tmux, "/U"), "Brixl is now unloaded\n0\n");
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// A topic file missing while resident: its message shows inside the pop-up as it does in
// standard operation and stays until a key; then the shell's screen is back and the copy, which
// has ended, is gone.
TEST_F(Fault, AMissingTopicFilesMessageShowsInsideThePopup) {
  TmuxSession tmux;
  Install(tmux);
  for (const fs::directory_entry& entry : fs::directory_iterator(Brixdesk()))
    if (entry.path().filename().string().starts_with("BRIXB")) fs::remove(entry.path());
  const std::string terminal = AskShell(tmux, "$(tty)");
  ASSERT_TRUE(terminal.starts_with("/dev/")) << terminal;
  tmux.SendText("echo the-users-line\n");
  ASSERT_TRUE(tmux.WaitForText("the-users-line"));
  tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(tmux.WaitForText(PoppedUp));
  tmux.SendText("ba3");
  EXPECT_TRUE(tmux.WaitForText("Program has been aborted.")) << tmux.Capture();
  // The host has been round its loop since (it answered the /U of another terminal, which
  // names it) and the message still stands.
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\nA resident copy "
                             "runs in " + terminal + ": enter " + (Brixdesk() / "brixl").string() +
                             " /U there.\n1\n");
  EXPECT_NE(tmux.Capture().find("Program has been aborted."), std::string::npos);
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("the-users-line"));
  for (int i = 0; i < 100 && tmux.Capture().find("aborted") != std::string::npos; ++i) SleepMs(20);
  EXPECT_EQ(tmux.Capture().find("Program has been aborted."), std::string::npos);
  EXPECT_EQ(RunOption("/U"), "Brixl is not loaded, so it cannot be unloaded!\n1\n");
  EXPECT_EQ(LeftBehind(), "");
  tmux.SendText("echo still-here\n");
  EXPECT_TRUE(tmux.WaitForText("still-here"));
}

// Installs that could not work are refused before anything is written, with the reason and the
// directory named, exit 1: no copy that is installed but cannot be reached.
TEST_F(Fault, AnInstallThatCannotWorkIsRefusedAtOnce) {
  EXPECT_EQ(RunOption(""),
            "brixl: cannot install: standard input is not a terminal (the resident copy runs "
            "the shell on it)\n1\n");
  struct Case {
    const char* Name;
    std::function<void(const fs::path& run)> Spoil;
    std::string Reason;
  } cases[] = {
      {"runtime directory open to others", [](const fs::path& run) { chmod(run.c_str(), 0755); },
       "run is open to other users (mode 0755, it must be 0700)"},
      {"socket directory a link",
       [](const fs::path& run) { fs::create_directory_symlink("/tmp", run / "brixley"); },
       "run/brixley is a symbolic link"},
      {"socket directory a file",
       [](const fs::path& run) { WriteFile(run / "brixley", "a file"); },
       "run/brixley is not a directory"},
      {"socket directory of another user (planted before the user's first install)",
       [](const fs::path& run) {
         fs::create_directory(run / "brixley");
         chmod((run / "brixley").c_str(), 0700);
         if (chown((run / "brixley").c_str(), getuid() + 4242, getgid()) != 0)
           fs::remove(run / "brixley");  // only root can give a directory away
       },
       "run/brixley belongs to another user"},
      {"socket directory open to others",
       [](const fs::path& run) {
         fs::create_directory(run / "brixley");
         chmod((run / "brixley").c_str(), 0777);
       },
       "run/brixley is open to other users (mode 0777, it must be 0700)"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_ / "run");
    fs::create_directory(root_ / "run");
    chmod((root_ / "run").c_str(), 0700);
    c.Spoil(root_ / "run");
    bool inside = c.Reason.find("brixley") != std::string::npos;
    if (inside && !fs::exists(fs::symlink_status(root_ / "run" / "brixley")))
      continue;  // this case cannot be set up by this user
    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("./brixl", Brixdesk(), Environment(), 250));  // the reason unwrapped
    EXPECT_EQ(tmux.WaitForExit(), 1) << c.Name;
    std::string screen = tmux.Capture();
    EXPECT_NE(screen.find("brixl: cannot install:"), std::string::npos) << c.Name << screen;
    EXPECT_NE(screen.find((root_ / c.Reason).string()), std::string::npos) << c.Name << screen;
    EXPECT_EQ(screen.find("installed"), std::string::npos) << c.Name << screen;
    EXPECT_FALSE(fs::exists(Swap1())) << c.Name;
  }
}

}  // namespace
