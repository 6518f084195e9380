// The tmux driver of the end-to-end tests: a private tmux server (its own socket, no user
// configuration, a 10 ms escape time) running one command in a detached window, with keys sent
// to it, its pane captured, and its exit status read back.
//
//   TmuxSession tmux;
//   tmux.Start("../brixdesk/brixl /S", workDir);
//   ASSERT_TRUE(tmux.WaitForText("..."));
//   tmux.SendKeys({"Escape"});
//   EXPECT_EQ(tmux.WaitForExit(), 0);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// tmux can be run here.
bool TmuxAvailable();

// A capture with attributes reduced to what a person sees: each row's characters with the
// attributes each one shows in (bold, dim, italic, underline, blink, reverse, concealed, struck
// out, overline, colours), blanks in the default look at a row's end dropped. Two captures of the
// same screen compare equal however tmux placed its attribute changes (at a row's end or at the
// next row's start).
std::string VisibleCells(const std::string& captureWithAttributes);
// The same capture as a grid of the given width: for each column of each row, its character
// with its look; the column a wide character covers beside its own holds "", and the blanks
// tmux leaves out at a row's end are blanks in the default look.
std::vector<std::vector<std::string>> VisibleCellGrid(const std::string& captureWithAttributes,
                                                      int columns);

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();  // kills the server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs the shell command in a detached window of the given size, in the directory, with the
  // given NAME=value settings in its environment (COLORTERM is not passed on from the test's
  // own environment). false when tmux fails.
  bool Start(const std::string& command, const std::filesystem::path& directory,
             const std::vector<std::string>& environment = {}, int columns = 80, int rows = 25);

  // Keys by tmux's names ("Escape", "Enter", "C-c", "M-Home", "F1") or plain characters.
  void SendKeys(const std::vector<std::string>& keys);
  // The text as typed, character by character.
  void SendText(const std::string& text);
  // Bytes as a terminal would send them, whatever they are (ASCII only: tmux sends each as a
  // key of its own).
  void SendBytes(const std::string& bytes);
  void Resize(int columns, int rows);
  // Pastes any amount of text through tmux's paste buffer, loaded from a file, its line ends
  // unchanged and without bracketed-paste marks.
  void PasteBytes(const std::string& text);
  // Pastes the text as the terminal pastes it (between the bracketed-paste marks when the
  // pane's program asked for them).
  void Paste(const std::string& text);
  // From now on, what the pane's program writes is also appended to the file, as written.
  void RecordOutput(const std::filesystem::path& file);

  // The pane as the user sees it: its lines, trailing blanks dropped; with attributes, the SGR
  // sequences tmux writes for them are kept in the text.
  // trailingSpaces: the spaces written at the end of a row are kept (cleared cells are not).
  std::string Capture(bool withAttributes = false, bool trailingSpaces = false);
  std::vector<std::string> CaptureLines();
  // The lines of the pane's scrollback (above its screen), oldest first; empty when it has none.
  std::string CaptureScrollback();
  // Waits, looking every 20 ms, until the capture holds the text; false after the bound.
  bool WaitForText(const std::string& text, bool withAttributes = false, int boundMs = 5000);
  // A tmux format of the pane, e.g. "#{alternate_on}", "#{cursor_flag}".
  std::string PaneFormat(const std::string& format);

  // Waits until the command has ended and the pane shows all it wrote, and gives its exit
  // status as $? has it (-1 when it did not end within the bound). The pane then stays, with
  // a shell waiting for a line, until the session ends.
  int WaitForExit(int boundMs = 5000);

 private:
  std::string Run(std::vector<std::string> arguments, int* status = nullptr, bool capture = true);

  std::string socket_;
  std::filesystem::path dir_;
  std::filesystem::path exitFile_;
  bool started_ = false;
};

}  // namespace testing_support
