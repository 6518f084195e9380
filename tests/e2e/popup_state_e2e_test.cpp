// The built brixl resident in tmux, popped up over a table of terminal states the shell's
// programs leave: the pane after the pop-up is the pane before it, cell by cell as a person sees
// it, with the same modes, cursor and scrollback; and what the program writes after the pop-up
// lands exactly where and as it lands in a second pane that had no pop-up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TmuxSession;
using testing_support::VisibleCells;
using testing_support::WriteFile;

// What tmux tells of the pane's state besides its cells.
const std::string PaneState =
    "#{cursor_x},#{cursor_y},#{cursor_flag},#{insert_flag},#{origin_flag},#{wrap_flag},"
    "#{scroll_region_upper}-#{scroll_region_lower},#{mouse_any_flag},#{mouse_standard_flag},"
    "#{mouse_button_flag},#{alternate_on},#{history_size}";

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The last cursor shape (DECSCUSR, "\x1b[N q") in what was written; empty when there is none.
std::string LastCursorShape(const std::string& written) {
  std::string last;
  for (size_t at = written.find("\x1b["); at != std::string::npos; at = written.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < written.size() && written[end] >= '0' && written[end] <= '9') ++end;
    if (written.compare(end, 2, " q") == 0) last = written.substr(at, end + 2 - at);
  }
  return last;
}

// A resident copy of its own in each pane: a DOS root with the data directory, a home whose
// profile sets a plain prompt, a private socket directory.
struct Pane {
  // Removed (and checked for what the pane left) once the pane's tmux has ended.
  struct OwnRoot {
    fs::path Path;
    ~OwnRoot() { testing_support::RemoveResidentRoot(Path); }
  } Held;
  const fs::path& Root = Held.Path;
  TmuxSession Tmux;

  explicit Pane(const std::string& name) : Held{testing_support::MakeResidentRoot("p" + name)} {}

  bool Install(int columns = 80, int rows = 25) {
    return Tmux.Start("./brixl", Root / "brixdesk", testing_support::ResidentEnvironment(Root),
                      columns, rows) &&
           Tmux.WaitForText("ready>");
  }

  fs::path File(const std::string& name) const { return Root / "brixdesk" / name; }

  // Waits for the file, then until the pane has stopped changing.
  bool WaitForFileAndStillPane(const std::string& name) {
    for (int i = 0; i < 250 && !fs::exists(File(name)); ++i) Pause(20);
    if (!fs::exists(File(name))) return false;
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

  // The hot key, the main screen, Esc.
  bool PopUpAndBack() {
    Tmux.SendKeys({"M-Home"});
    if (!Tmux.WaitForText("Help-F1    Glossary-F2")) return false;
    Tmux.SendKeys({"Escape"});
    for (int i = 0; i < 250 && Tmux.Capture().find("Help-F1") != std::string::npos; ++i) Pause(20);
    return Tmux.Capture().find("Help-F1") == std::string::npos;
  }

  std::string Cells() { return VisibleCells(Tmux.Capture(true)); }
};

struct StateCase {
  const char* Name;
  std::string Before;
  std::string After;
  bool EndsString = false;  // Before leaves a string open, which the pop-up ends
  int Columns = 80, Rows = 25;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.Name; }

const std::string Eighty(80, '=');

const StateCase StateCases[] = {
    {"G0LineDrawing", "\x1b(0lqqk\r\nx  x", "\r\nmqqj"},
    {"G1LineDrawingShiftedOut", "\x1b)0\x0elqqk", "\r\nmqqj\x0f plain"},
    {"InsertMode", "\x1b[3;1Habcdef\x1b[3;3H\x1b[4h", "XY"},
    {"OriginModeAndScrollRegion", "\x1b[6;12r\x1b[?6h\x1b[2;4Hin the region",
     "\x1b[1;1Htop\x1b[7;1H\n\n\nscrolled"},
    {"ScrollRegionAtTheBottom", "\x1b[20;25r\x1b[25;1Hbottom", "\r\nwithin"},
    {"UnterminatedDcs", "text \x1bPq#0;2;0;0;0", "after", true},
    {"UnterminatedOsc", "text \x1b]0;a title", "after", true},
    {"Dim", "\x1b[2mdim text", " more dim"},
    {"Concealed", "shown \x1b[8mhidden", " still hidden\x1b[28m shown"},
    {"Overline", "\x1b[53mover", " lined\x1b[55m plain"},
    {"PendingWrap", "\x1b[4;1H" + Eighty, "next row"},
    {"PendingWrapAtTheBottom", "\x1b[25;1H" + Eighty, "scrolled"},
    {"AutoWrapOff", "\x1b[?7l\x1b[2;75Hno wrap here", "Z"},
    {"PenAndColours", "\x1b[1;4;38;5;208;48;2;10;20;30mpen", " same pen"},
    {"HiddenCursor", "\x1b[?25lhidden cursor", " x"},
    {"MouseReports", "\x1b[?1002h\x1b[?1006hmouse", "\x1b[?1002l done"},
    {"AlternateScreen", "\x1b[?1049h\x1b[2;2Hfull screen\x1b(0qq", "\x1b(Bxx\x1b[?1049l back"},
    {"LargerTerminal", "\x1b[28;90Hfar corner\x1b[2;85H\x1b[1mright of it", " more", false, 100, 30},
};

class PopupOverState : public testing::TestWithParam<StateCase> {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(PopupOverState, ThePaneComesBackAndLaterOutputLandsAsWithoutAPopup) {
  const StateCase& c = GetParam();
  Pane popped(std::string("a") + c.Name), plain(std::string("b") + c.Name);
  ASSERT_TRUE(popped.Install(c.Columns, c.Rows));
  ASSERT_TRUE(plain.Install(c.Columns, c.Rows));
  ASSERT_TRUE(popped.RunStates(c.Before, c.After));
  ASSERT_TRUE(plain.RunStates(c.Before, (c.EndsString ? "\x1b\\" : "") + c.After));
  std::string before = popped.Cells();
  std::string state = popped.Tmux.PaneFormat(PaneState);
  ASSERT_EQ(before, plain.Cells());

  ASSERT_TRUE(popped.PopUpAndBack()) << popped.Tmux.Capture();
  for (int i = 0; i < 100 && popped.Cells() != before; ++i) Pause(20);
  EXPECT_EQ(popped.Cells(), before);
  EXPECT_EQ(popped.Tmux.PaneFormat(PaneState), state);

  popped.Tmux.SendKeys({"Enter"});
  plain.Tmux.SendKeys({"Enter"});
  ASSERT_TRUE(popped.WaitForFileAndStillPane("after.done"));
  ASSERT_TRUE(plain.WaitForFileAndStillPane("after.done"));
  EXPECT_EQ(popped.Cells(), plain.Cells());
  EXPECT_EQ(popped.Tmux.PaneFormat(PaneState), plain.Tmux.PaneFormat(PaneState));
}

INSTANTIATE_TEST_SUITE_P(States, PopupOverState, testing::ValuesIn(StateCases),
                         [](const testing::TestParamInfo<StateCase>& info) { return info.param.Name; });

class PopupOutput : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

// What the host writes from the hot key to the end of the pop-up: a cursor shape only where the
// shell set one, and no clear of the screen (which tmux would push into the scrollback).
TEST_F(PopupOutput, ACursorShapeIsGivenBackOnlyWhereTheShellSetOneAndNothingIsCleared) {
  for (bool shapeSet : {false, true}) {
    SCOPED_TRACE(shapeSet ? "shape set" : "never set");
    Pane pane(shapeSet ? "shape" : "noshape");
    ASSERT_TRUE(pane.Install());
    ASSERT_TRUE(pane.RunStates(shapeSet ? "\x1b[4 qshape" : "no shape", "after-the-popup"));
    std::string history = pane.Tmux.PaneFormat("#{history_size}");
    pane.Tmux.RecordOutput(pane.File("written.bin"));
    ASSERT_TRUE(pane.PopUpAndBack());
    // The shell's line after the pop-up comes behind all the host wrote for it.
    pane.Tmux.SendKeys({"Enter"});
    std::string written;
    for (int i = 0; i < 250 && written.find("after-the-popup") == std::string::npos; ++i) {
      Pause(20);
      written = ReadFile(pane.File("written.bin"));
    }
    ASSERT_NE(written.find("after-the-popup"), std::string::npos);
    ASSERT_NE(written.find("Glossary"), std::string::npos);
    EXPECT_EQ(written.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(LastCursorShape(written), shapeSet ? "\x1b[4 q" : "");
    EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
  }
}

}  // namespace

namespace {

// Pasted text is data: the hot key's bytes inside a bracketed paste reach the program with the
// rest of the paste, in order, and open nothing.
TEST_F(PopupOutput, TheHotKeyInsideABracketedPasteIsPastedText) {
  Pane pane("paste");
  ASSERT_TRUE(pane.Install());
  const std::string pasted = "ab\x1b[1;3Hcd";  // Alt + Home between two words
  const std::string expected = "\x1b[200~" + pasted + "\x1b[201~";
  WriteFile(pane.File("paste.sh"),
            "stty raw -echo; printf '\\033[?2004hpaste-%s' ready; head -c " +
                std::to_string(expected.size()) +
                " > paste.out; printf '\\033[?2004l'; stty sane; : > paste.done\n");
  pane.Tmux.SendText("sh paste.sh\n");
  // The pane shows the line printed after the request for bracketed pastes: tmux has read that
  // request by then.
  ASSERT_TRUE(pane.Tmux.WaitForText("paste-ready")) << pane.Tmux.Capture();
  pane.Tmux.Paste(pasted);
  for (int i = 0; i < 150 && !fs::exists(pane.File("paste.done")); ++i) Pause(20);
  EXPECT_EQ(pane.Tmux.Capture().find("Help-F1"), std::string::npos) << pane.Tmux.Capture();
  ASSERT_TRUE(fs::exists(pane.File("paste.done"))) << pane.Tmux.Capture();
  EXPECT_EQ(ReadFile(pane.File("paste.out")), expected);
  // Outside a paste the hot key opens the reference as ever.
  ASSERT_TRUE(pane.PopUpAndBack());
}

}  // namespace
