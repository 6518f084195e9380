// The shell the resident copy runs: SHELL when it names an executable by its absolute path (as
// tmux and screen take it), else the login shell of the password database.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "pty/pty_shell.h"
#include "os/environment.h"

namespace {

std::string PasswordShell() {
  struct passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_shell && entry->pw_shell[0] == '/' && access(entry->pw_shell, X_OK) == 0)
    return entry->pw_shell;
  return "/bin/sh";
}

// /bin/sh is on every Debian system (dash, an essential package).
TEST(LoginShell, ShellNamesItWhenItIsAnAbsoluteExecutableElseThePasswordDatabaseDoes) {
  const os::Environment saved = os::TheEnvironment();
  struct Case {
    std::optional<std::string> shell;
    std::string expected;
  } cases[] = {
      {"/bin/sh", "/bin/sh"},
      {std::nullopt, PasswordShell()},
      {"", PasswordShell()},
      {"sh", PasswordShell()},                    // not an absolute path
      {"/nonexistent/shell", PasswordShell()},    // not there
      {SOURCE_DIR "/README.md", PasswordShell()},  // not executable
  };
  for (const Case& c : cases) {
    os::Environment environment = saved;
    environment.Shell = c.shell;
    os::SetEnvironment(environment);
    EXPECT_EQ(pty::LoginShell(), c.expected) << c.shell.value_or("(unset)");
  }
  os::SetEnvironment(saved);
}

}  // namespace
