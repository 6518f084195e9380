// The built brixl resident in tmux, popped up over a table of terminal states the shell's
// programs leave: the pane after the pop-up is the pane before it, cell by cell as a person sees
// it, with the same modes, cursor and scrollback; and what the program writes after the pop-up
// lands exactly where and as it lands in a second pane that had no pop-up.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "e2e/popup_pane.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Pane;
using testing_support::PaneState;
using testing_support::Pause;
using testing_support::ReadFile;
using testing_support::ShowsPopup;
using testing_support::WriteFile;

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

struct StateCase {
  const char* Name;
  std::string Before;
  std::string After;
  int Columns = 80, Rows = 25;
  // After completes a title Before began: the pane's title is the one without a pop-up. (One
  // left open is set by tmux as the pop-up ends it, which any end of a string does in tmux; one
  // longer than the bound keeps what came before the pop-up.)
  bool TitleCompleted = false;
  bool Trailing = false;  // the cells compared with the spaces written at the ends of rows
  // The terminal type has no alternate screen: the pop-up draws over the shell's normal screen.
  bool WithoutAlternateScreen = false;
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
    {"UnterminatedDcs", "text \x1bPq#0;2;0;0;0", "after"},
    {"UnterminatedOsc", "text \x1b]0;a title", "after"},
    {"ControlSequenceCutShort", "x\x1b[3", "1mRED"},
    {"LoneEsc", "x\x1b", "[1mbold"},
    {"Utf8CharacterCutShort", "x\xe2\x82", "\xac euro \xe4\xb8\xad"},
    {"WideCharacterCutShort", "x\xe4", "\xb8\xad wide"},
    {"TitleCutShort", "x\x1b]0;AB", "CD\x07 text", 80, 25, true},
    {"LongTitleCutShort", "x\x1b]0;" + std::string(300, 'T'), std::string(200, 'U') + "\x07 text"},
    {"LongDcsCutShort", "x\x1bPq" + std::string(300, 'T'), std::string(200, 'U') + "\x1b\\ text"},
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
    {"UnderlineStyles", "\x1b[4:3mcurly\x1b[4:4mdotted\x1b[4:5mdashed\x1b[4:2mdouble\x1b[4:0mnone \x1b[21mx",
     "\x1b[4:4m more"},
    {"UnderlineColours", "\x1b[4;58;5;196mred\x1b[58;2;1;2;3mrgb\x1b[4:3;58:2::9:8:7mcolon\x1b[59mplain",
     "\x1b[58:5:33m more"},
    {"UnderlineColourWithoutUnderline", "a\x1b[58;5;196mb\x1b[58;2;1;2;3mc", " d"},
    {"ColonColours", "\x1b[38:2::250:10:10mA\x1b[38:2:0:250:10:10mB\x1b[48:2::9:8:7mC\x1b[38:5:208mD",
     "E"},
    {"RowsScrolledInWithABackground", "\x1b[25;1H\x1b[44mblue\n\nmore\x1b[2S\x1b[1;1H\x1bM", " x\n\n",
     80, 25, false, true},
    {"RowsScrolledInByAWrapWithABackground", "\x1b[24;1H\x1b[44m" + std::string(200, 'w'), "x",
     80, 25, false, true},
    {"SpacesWrittenWithABackground", "\x1b[3;1H\x1b[44m" + std::string(80, ' ') + "\x1b[5;1Hbar   \x1b[0m", "x",
     80, 25, false, true},
    {"ColumnModeClears", "\x1b[5;5Hold text\x1b[?3hnew", " more"},
    {"ColumnModeOffClears", "\x1b[5;5Hold text\x1b[?3lnew", " more"},
    {"LargerTerminal", "\x1b[28;90Hfar corner\x1b[2;85H\x1b[1mright of it", " more", 100, 30},
    {"NormalScreenWithoutAnAlternateOne", "\x1b[3;5H\x1b[1;32mgreen\x1b[24;70Hlow", " more\r\nnext",
     80, 25, false, false, true},
    {"LargerNormalScreenWithoutAnAlternateOne", "\x1b[28;90Hfar corner\x1b[2;85H\x1b[1mright of it",
     " more", 100, 30, false, false, true},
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
  ASSERT_TRUE(popped.Install(c.Columns, c.Rows, c.WithoutAlternateScreen));
  ASSERT_TRUE(plain.Install(c.Columns, c.Rows, c.WithoutAlternateScreen));
  ASSERT_TRUE(popped.RunStates(c.Before, c.After));
  ASSERT_TRUE(plain.RunStates(c.Before, c.After));
  std::string before = popped.Cells(c.Trailing);
  std::string state = popped.Tmux.PaneFormat(PaneState);
  ASSERT_EQ(before, plain.Cells(c.Trailing));

  ASSERT_TRUE(popped.PopUpAndBack()) << popped.Tmux.Capture();
  if (c.WithoutAlternateScreen) {
    EXPECT_EQ(popped.AlternateWhileUp, "0");
  }
  for (int i = 0; i < 100 && popped.Cells(c.Trailing) != before; ++i) Pause(20);
  EXPECT_EQ(popped.Cells(c.Trailing), before);
  EXPECT_EQ(popped.Tmux.PaneFormat(PaneState), state);

  popped.Tmux.SendKeys({"Enter"});
  plain.Tmux.SendKeys({"Enter"});
  ASSERT_TRUE(popped.WaitForFileAndStillPane("after.done"));
  ASSERT_TRUE(plain.WaitForFileAndStillPane("after.done"));
  EXPECT_EQ(popped.Cells(c.Trailing), plain.Cells(c.Trailing));
  EXPECT_EQ(popped.Tmux.PaneFormat(PaneState), plain.Tmux.PaneFormat(PaneState));
  if (c.TitleCompleted) {
    EXPECT_EQ(popped.Tmux.PaneFormat("#{pane_title}"), plain.Tmux.PaneFormat("#{pane_title}"));
    EXPECT_EQ(popped.Tmux.PaneFormat("#{pane_title}"), "ABCD");
  }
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
    std::string written = pane.WrittenUpTo("written.bin", "after-the-popup");
    ASSERT_NE(written.find("after-the-popup"), std::string::npos);
    ASSERT_NE(written.find("Glossary"), std::string::npos);
    EXPECT_EQ(written.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(LastCursorShape(written), shapeSet ? "\x1b[4 q" : "");
    EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
  }
}

struct Size {
  int Columns, Rows;
};

// Shell text in every region of a 120 x 40 pane: inside the pop-up's corner, across its right
// edge, right of it, below it; a wide character (U+4E2D) across columns 80 and 81.
std::string TextEverywhere() {
  auto at = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  std::string out;
  for (int row = 1; row <= 40; ++row) {
    std::string n = std::to_string(row);
    out += at(row, 1) + "left " + n + at(row, 60) + "\x1b[1;3" + std::to_string(row % 8) +
           "macross the edge of row " + n + "\x1b[0m" + at(row, 100) + "\x1b[44mright " + n +
           "\x1b[0m";
  }
  out += at(3, 80) + "\x1b[7;35m\xe4\xb8\xad\x1b[0m";
  return out + at(38, 10);
}

// The look of a grid's cell ("{...}" before its character).
std::string LookOf(const std::string& cell) { return cell.substr(0, cell.find('}') + 1); }

// While the pop-up is up, the pane right of column 80 and below row 25 shows what it showed
// before, cell for cell, but for the half of the wide character the pop-up cut: a blank in its
// look. After Esc the pane is as before, with the same modes and scrollback. So over the shell's
// normal screen (the pop-up on the alternate one) and over a program's alternate screen.
TEST_F(PopupOutput, OnALargerTerminalTheShellsScreenStaysAroundThePopup) {
  for (bool alternate : {false, true}) {
    SCOPED_TRACE(alternate ? "alternate screen" : "normal screen");
    Pane pane(alternate ? "aroundalt" : "around");
    ASSERT_TRUE(pane.Install(120, 40));
    ASSERT_TRUE(pane.RunStates((alternate ? "\x1b[?1049h" : "") + TextEverywhere(), ""));
    std::string before = pane.Cells();
    std::string state = pane.Tmux.PaneFormat(PaneState);
    ASSERT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), alternate ? "1" : "0");
    auto shown = testing_support::VisibleCellGrid(pane.Tmux.Capture(true), 120);
    ASSERT_GE(shown.size(), 40u) << pane.Tmux.Capture();
    ASSERT_EQ(shown[2][79], LookOf(shown[2][79]) + "\xe4\xb8\xad");
    ASSERT_EQ(shown[2][80], "");

    pane.Tmux.SendKeys({"M-Home"});
    ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
    // The menu's box has opened: the pop-up draws nothing more until a key.
    ASSERT_TRUE(pane.Tmux.WaitForText("indeX  Basic  Org"));
    auto during = testing_support::VisibleCellGrid(pane.Tmux.Capture(true), 120);
    ASSERT_GE(during.size(), 40u);
    for (int row = 0; row < 40; ++row) {
      for (int column = row < 25 ? 80 : 0; column < 120; ++column) {
        std::string expected = shown[row][column];
        if (row == 2 && column == 80) expected = LookOf(shown[2][79]) + " ";
        EXPECT_EQ(during[row][column], expected) << "row " << row + 1 << ", column " << column + 1;
      }
    }

    pane.Tmux.SendKeys({"Escape"});
    for (int i = 0; i < 250 && pane.Cells() != before; ++i) Pause(20);
    EXPECT_EQ(pane.Cells(), before);
    EXPECT_EQ(pane.Tmux.PaneFormat(PaneState), state);
  }
}

// A resize under the pop-up, narrower, shorter, larger: the frame is drawn whole again with the
// shell's screen around it as the mirror holds it at the new size, and no row of the pop-up
// reaches the scrollback, not even where tmux rewraps rows longer than the new width; after
// Esc nothing of the pop-up is left.
TEST_F(PopupOutput, AResizeUnderThePopupKeepsThePopupOutOfTheScrollback) {
  for (Size size : {Size{120, 32}, Size{110, 40}, Size{100, 30}, Size{130, 44}}) {
    std::string name = std::to_string(size.Columns) + "x" + std::to_string(size.Rows);
    SCOPED_TRACE(name);
    Pane pane("resize" + name);
    ASSERT_TRUE(pane.Install(120, 40));
    ASSERT_TRUE(pane.RunStates(TextEverywhere(), ""));
    std::string history = pane.Tmux.PaneFormat("#{history_size}");
    pane.Tmux.SendKeys({"M-Home"});
    ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
    pane.Tmux.Resize(size.Columns, size.Rows);
    ASSERT_EQ(pane.Tmux.PaneFormat("#{pane_width}x#{pane_height}"), name);
    // Drawn again: the shell's last row shows below the pop-up beside its bar.
    ASSERT_TRUE(pane.Tmux.WaitForText("left 40")) << pane.Tmux.Capture();
    EXPECT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
    EXPECT_EQ(pane.Tmux.PaneFormat("#{history_size}"), history);
    EXPECT_FALSE(ShowsPopup(pane.Tmux.CaptureScrollback())) << pane.Tmux.CaptureScrollback();

    pane.Tmux.SendKeys({"Escape"});
    for (int i = 0; i < 250 && ShowsPopup(pane.Tmux.Capture()); ++i) Pause(20);
    EXPECT_FALSE(ShowsPopup(pane.Tmux.Capture())) << pane.Tmux.Capture();
    EXPECT_TRUE(pane.Tmux.WaitForText("left 40")) << pane.Tmux.Capture();
    EXPECT_FALSE(ShowsPopup(pane.Tmux.CaptureScrollback())) << pane.Tmux.CaptureScrollback();
    EXPECT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), "0");
  }
}

// A stop and a continue of the host under the pop-up: the terminal guard gives the terminal its
// normal screen back at the stop (a host in an orphaned process group, as a tmux pane's first
// process is, goes on at once) and the alternate screen again at the continue, cleared; the
// pop-up is drawn whole on it, the shell's screen around it, and Esc gives the pane back.
TEST_F(PopupOutput, AStopAndContinueUnderThePopupDrawsItWholeAgain) {
  Pane pane("stop");
  ASSERT_TRUE(pane.Install(120, 40));
  pid_t host = pane.HostPid();
  ASSERT_GT(host, 0);
  ASSERT_TRUE(pane.RunStates(TextEverywhere(), ""));
  std::string before = pane.Cells();
  std::string state = pane.Tmux.PaneFormat(PaneState);
  pane.Tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
  ASSERT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), "1");

  // The menu's box has opened: the pop-up draws nothing more until a key.
  ASSERT_TRUE(pane.Tmux.WaitForText("indeX  Basic  Org"));
  pane.Tmux.RecordOutput(pane.File("written.bin"));
  ASSERT_EQ(kill(host, SIGTSTP), 0);
  ASSERT_EQ(kill(host, SIGCONT), 0);
  // Nothing has changed for the pop-up to draw: its bar and the shell's cells around it come
  // again only with a whole frame.
  auto drawnAgain = [&] {
    std::string written = ReadFile(pane.File("written.bin"));
    return written.find("Glossary") != std::string::npos &&
           written.find("right 30") != std::string::npos;
  };
  for (int i = 0; i < 250 && !drawnAgain(); ++i) Pause(20);
  ASSERT_TRUE(drawnAgain());
  ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2")) << pane.Tmux.Capture();
  EXPECT_TRUE(pane.Tmux.WaitForText("right 30")) << pane.Tmux.Capture();
  EXPECT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), "1");

  pane.Tmux.SendKeys({"Escape"});
  for (int i = 0; i < 250 && pane.Cells() != before; ++i) Pause(20);
  EXPECT_EQ(pane.Cells(), before);
  EXPECT_EQ(pane.Tmux.PaneFormat(PaneState), state);
}

// A crash under the pop-up: the terminal guard leaves the alternate screen the pop-up drew on,
// so that the shell's screen is back (as the host left it) in the terminal.
TEST_F(PopupOutput, ACrashUnderThePopupLeavesItsAlternateScreen) {
  Pane pane("crash");
  ASSERT_TRUE(pane.Install(120, 40));
  pid_t host = pane.HostPid();
  ASSERT_GT(host, 0);
  ASSERT_TRUE(pane.RunStates(TextEverywhere(), ""));
  pane.Tmux.SendKeys({"M-Home"});
  ASSERT_TRUE(pane.Tmux.WaitForText("Help-F1    Glossary-F2"));
  ASSERT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), "1");
  ASSERT_EQ(kill(host, SIGSEGV), 0);
  EXPECT_EQ(pane.Tmux.WaitForExit(), 128 + SIGSEGV);
  EXPECT_EQ(pane.Tmux.PaneFormat("#{alternate_on}"), "0");
  EXPECT_TRUE(pane.Tmux.WaitForText("right 30")) << pane.Tmux.Capture();
  EXPECT_EQ(pane.Tmux.Capture().find("Help-F1"), std::string::npos) << pane.Tmux.Capture();
}

}  // namespace

namespace {

// A hyperlink the shell left open is ended before the pop-up draws (its cells link nowhere) and
// opened again after it, before the shell's next output.
TEST_F(PopupOutput, AnOpenHyperlinkIsEndedBeforeThePopupAndOpenedAgainAfter) {
  Pane pane("link");
  ASSERT_TRUE(pane.Install());
  const std::string open = "\x1b]8;id=4;http://x.example/\x1b\\";
  ASSERT_TRUE(pane.RunStates(open + "linked", " after-the-popup\x1b]8;;\x1b\\"));
  pane.Tmux.RecordOutput(pane.File("written.bin"));
  ASSERT_TRUE(pane.PopUpAndBack());
  pane.Tmux.SendKeys({"Enter"});
  std::string written = pane.WrittenUpTo("written.bin", "after-the-popup");
  size_t drawn = written.find("Glossary"), last = written.rfind("Glossary");
  size_t ended = written.find("\x1b]8;;\x1b\\"), opened = written.rfind(open);
  size_t after = written.find("after-the-popup");
  ASSERT_NE(drawn, std::string::npos);
  ASSERT_NE(after, std::string::npos);
  EXPECT_LT(ended, drawn);
  EXPECT_NE(opened, std::string::npos);
  EXPECT_GT(opened, last);
  EXPECT_LT(opened, after);
}

// tmux holds a DCS open over later escape sequences, until ST, where the record has it ended at
// the next Esc: the pop-up ends any string before it draws, so that it shows, and the shell's
// output goes on after it.
TEST_F(PopupOutput, APopupShowsOverADcsTheTerminalHoldsOpenAtABashPrompt) {
  Pane pane("dcs");
  ASSERT_TRUE(pane.Install());
  // The colour sequence after it, as a prompt may have, ends the DCS for the record alone.
  pane.Tmux.SendText("printf '\\033P1;2|abc'; printf '\\033[32m'; : > dcs.done\n");
  for (int i = 0; i < 250 && !fs::exists(pane.File("dcs.done")); ++i) Pause(20);
  ASSERT_TRUE(fs::exists(pane.File("dcs.done")));
  ASSERT_TRUE(pane.PopUpAndBack()) << pane.Tmux.Capture();
  // The DCS is the shell's to end, as without a pop-up (its typed echo went into it).
  pane.Tmux.SendText("printf '\\033\\\\'; echo after-$((6*7))\n");
  EXPECT_TRUE(pane.Tmux.WaitForText("after-42")) << pane.Tmux.Capture();
}

// Pasted text is data: the hot key's bytes inside a bracketed paste reach the program with the
// rest of the paste, in order, and open nothing.
TEST_F(PopupOutput, TheHotKeyInsideABracketedPasteIsPastedText) {
  Pane pane("paste");
  ASSERT_TRUE(pane.Install());
  const std::string pasted = "ab\x1b[1;3Hcd";  // Alt + Home between two words
  const std::string expected = "\x1b[200~" + pasted + "\x1b[201~";
  WriteFile(pane.File("paste.sh"),
            "stty raw -echo; printf '\\033[?2004hpaste-ready'; head -c " +
                std::to_string(expected.size()) +
                " > paste.out; printf '\\033[?2004l'; stty sane; : > paste.done\n");
  pane.Tmux.SendText("sh paste.sh\n");
  // The pane shows the word printed after the request for bracketed pastes: tmux has read the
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
