// The built brixl resident in tmux, fed the bytes rxvt-unicode sends for the hot keys: Alt as an
// Esc before the key's own sequence (Alt + Home is Esc Esc [ 7 ~), Ctrl in the sequence's last
// byte (Ctrl + Home is Esc [ 7 ^). Each hot key the utility offers and urxvt sends pops the
// reference up; the other keys of that form still reach the shell as they came.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/resident_root.h"
#include "e2e/tmux_driver.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;

class UrxvtKeys : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    root_ = testing_support::MakeResidentRoot("u");
  }
  void TearDown() override { testing_support::RemoveResidentRoot(root_); }

  // Installs with the hot key of the choice (1-12) as urxvt's terminal type.
  void Install(TmuxSession& tmux, int choice, const std::string& name) {
    std::string settings = testing_support::ShippedSettings;
    settings[5] = static_cast<char>(choice);
    testing_support::WriteFile(root_ / "brixdesk" / "brixopts.r", settings);
    ASSERT_TRUE(tmux.Start("env TERM=rxvt-unicode-256color ./brixl", root_ / "brixdesk",
                           testing_support::ResidentEnvironment(root_)));
    ASSERT_TRUE(tmux.WaitForText("Brixl is now installed, use   " + name + "   to activate."))
        << tmux.Capture();
    ASSERT_TRUE(tmux.WaitForText("ready>"));
  }

  fs::path root_;
};

TEST_F(UrxvtKeys, EachHotKeyInUrxvtsFormPopsUpTheResidentCopy) {
  struct Case {
    int Choice;
    const char* Name;
    const char* Bytes;
  } cases[] = {
      {2, "Alt + Home", "\x1b\x1b[7~"},  {3, "Alt + PgUp", "\x1b\x1b[5~"},
      {4, "Alt + PgDn", "\x1b\x1b[6~"},  {1, "Alt + Tab", "\x1b\t"},
      {8, "Ctrl + Home", "\x1b[7^"},     {10, "Ctrl + PgDn", "\x1b[6^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TmuxSession tmux;
    Install(tmux, c.Choice, c.Name);
    tmux.SendBytes(c.Bytes);
    ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText("ready>")) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("Help-F1"), std::string::npos) << tmux.Capture();
    tmux.SendText("exit\n");
    EXPECT_EQ(tmux.WaitForExit(), 0);
  }
}

// With Alt + Home as the hot key, urxvt's Alt + PgUp and Alt + PgDn, an Esc and then Alt +
// Home's own bytes reach the program in the shell byte for byte; the hot key after them pops up.
TEST_F(UrxvtKeys, TheOtherKeysOfTheFormReachTheShellUnchanged) {
  TmuxSession tmux;
  Install(tmux, 2, "Alt + Home");
  tmux.SendText("od -An -c\n");
  tmux.SendBytes("\x1b\x1b[5~\x1b\x1b[6~x\r");
  tmux.SendKeys({"C-d"});
  ASSERT_TRUE(tmux.WaitForText("033 033   [   5   ~ 033 033   [   6   ~   x  \\n"))
      << tmux.Capture();
  tmux.SendBytes("\x1b\x1b[7~");
  ASSERT_TRUE(tmux.WaitForText("Help-F1    Glossary-F2")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("ready>"));
  tmux.SendText("exit\n");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
