// A tmux pane with a resident copy of its own, for the tests of what a pop-up leaves of the
// pane: its state besides the cells, the script that leaves the shell's screen in a state, the
// pop-up opened and closed, and what of the pop-up shows in a text. A pane may run under a
// terminal type without an alternate screen, made for it alone, over which the pop-up draws on
// the shell's normal screen.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace testing_support {

// What tmux tells of the pane's state besides its cells.
inline const std::string PaneState =
    "#{cursor_x},#{cursor_y},#{cursor_flag},#{insert_flag},#{origin_flag},#{wrap_flag},"
    "#{scroll_region_upper}-#{scroll_region_lower},#{mouse_any_flag},#{mouse_standard_flag},"
    "#{mouse_button_flag},#{alternate_on},#{history_size}";

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The terminal type of the tests' tmux with its alternate screen taken out of the entry (tmux
// itself still has one, and keeps its scrollback as ever).
inline const std::string TermWithoutAlternateScreen = "brixtest-noalt";

// Compiles that type into the directory, a terminfo database of its own (tic, from the system's
// entry for tmux's default type), tic run with the test's home. false when tic fails.
inline bool MakeTermWithoutAlternateScreen(const std::filesystem::path& directory,
                                           const std::filesystem::path& home) {
  std::filesystem::create_directories(directory);
  std::filesystem::path source = directory / "noalt.src";
  WriteFile(source, TermWithoutAlternateScreen +
                        "|screen without an alternate screen,\n\tsmcup@, rmcup@, use=screen,\n");
  std::string command = "HOME='" + home.string() + "' tic -x -o '" + directory.string() + "' '" +
                        source.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A resident copy of its own in each pane: a DOS root with the data directory, a home whose
// profile sets a plain prompt, a private socket directory.
struct Pane {
  // Removed (and checked for what the pane left) once the pane's tmux has ended.
  struct OwnRoot {
    std::filesystem::path Path;
    ~OwnRoot() { RemoveResidentRoot(Path); }
  } Held;
  const std::filesystem::path& Root = Held.Path;
  TmuxSession Tmux;

  explicit Pane(const std::string& name) : Held{MakeResidentRoot("p" + name)} {}

  // withoutAlternateScreen: the copy and its shell run under TermWithoutAlternateScreen.
  bool Install(int columns = 80, int rows = 25, bool withoutAlternateScreen = false) {
    std::string command = "./brixl";
    if (withoutAlternateScreen) {
      std::filesystem::path terminfo = Root / "terminfo";
      if (!MakeTermWithoutAlternateScreen(terminfo, Root / "home")) return false;
      command = "TERM=" + TermWithoutAlternateScreen + " TERMINFO='" + terminfo.string() + "' " +
                command;
    }
    return Tmux.Start(command, Root / "brixdesk", ResidentEnvironment(Root), columns, rows) &&
           Tmux.WaitForText("ready>");
  }

  std::filesystem::path File(const std::string& name) const { return Root / "brixdesk" / name; }

  // Waits for the file, then until the pane has stopped changing.
  bool WaitForFileAndStillPane(const std::string& name) {
    for (int i = 0; i < 250 && !std::filesystem::exists(File(name)); ++i) Pause(20);
    if (!std::filesystem::exists(File(name))) return false;
    std::string last = Tmux.Capture(true);
    for (int i = 0; i < 50; ++i) {
      Pause(60);
      std::string now = Tmux.Capture(true);
      if (now == last) return true;
      last = now;
    }
    return false;
  }

  // Runs a script that writes `before`, waits for a line (not echoed), writes `after`, and
  // waits again; returns once `before` is on the pane.
  bool RunStates(const std::string& before, const std::string& after) {
    WriteFile(File("before.bin"), before);
    WriteFile(File("after.bin"), after);
    WriteFile(File("states.sh"),
              "stty -echo; cat before.bin; : > before.done; read -r x; cat after.bin; "
              ": > after.done; read -r y\n");
    Tmux.SendText("clear; sh states.sh\n");
    return WaitForFileAndStillPane("before.done");
  }

  // The hot key, the main screen (whether the terminal shows its alternate screen meanwhile
  // kept in AlternateWhileUp), Esc.
  std::string AlternateWhileUp;
  bool PopUpAndBack() {
    Tmux.SendKeys({"M-Home"});
    if (!Tmux.WaitForText("Help-F1    Glossary-F2")) return false;
    AlternateWhileUp = Tmux.PaneFormat("#{alternate_on}");
    Tmux.SendKeys({"Escape"});
    for (int i = 0; i < 250 && Tmux.Capture().find("Help-F1") != std::string::npos; ++i) Pause(20);
    return Tmux.Capture().find("Help-F1") == std::string::npos;
  }

  // Spaces written at the ends of rows (trailing) are told from cleared cells.
  std::string Cells(bool trailing = false) { return VisibleCells(Tmux.Capture(true, trailing)); }

  // What the pane's output recorded in the file once it holds the marker (or after 5 s).
  std::string WrittenUpTo(const std::string& file, const std::string& marker) {
    std::string written = ReadFile(File(file));
    for (int i = 0; i < 250 && written.find(marker) == std::string::npos; ++i) {
      Pause(20);
      written = ReadFile(File(file));
    }
    return written;
  }

  // The resident host's process: the parent of its shell.
  pid_t HostPid() {
    Tmux.SendText("echo $PPID > host.pid\n");
    for (int i = 0; i < 250 && ReadFile(File("host.pid")).find('\n') == std::string::npos; ++i)
      Pause(20);
    return std::atoi(ReadFile(File("host.pid")).c_str());
  }
};

// What of the pop-up could be seen in a text (the scrollback): its box lines, its bar, its
// menu, the notice of a terminal too small.
inline bool ShowsPopup(const std::string& text) {
  for (const char* mark : {"\u2500", "\u2502", "Help-F1", "indeX", "Brixley"})
    if (text.find(mark) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
