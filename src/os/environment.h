// The environment variables the program reads, read once into one record. Nothing else in the
// program calls getenv: every layer asks this record.
#pragma once

#include <optional>
#include <string>

namespace os {

struct Environment {
  std::optional<std::string> Home;           // HOME
  std::optional<std::string> XdgConfigHome;  // XDG_CONFIG_HOME
  std::optional<std::string> XdgRuntimeDir;  // XDG_RUNTIME_DIR
  bool NoColor = false;                      // NO_COLOR set to a non-empty value
  std::string CharacterLocale;               // LC_ALL, else LC_CTYPE, else LANG ("" when none)
  std::optional<std::string> Term;           // TERM
  std::string ColorTerm;                     // COLORTERM
  bool InGnuScreen = false;                  // STY set: running inside GNU screen
  bool InTmux = false;                       // TMUX set: running inside tmux
  std::optional<std::string> ExportDir;      // BRIXLEY_EXPORT_DIR
  std::string Path;                          // PATH: whether brixl is found by its name alone
  std::optional<std::string> Shell;          // SHELL: the shell the resident copy runs
};

// What a lookup gives for a name: its value, or nothing when it is not set.
using EnvironmentLookup = std::optional<std::string> (*)(const char* name);

// The record from a lookup (tests give their own); the process's environment by default.
Environment ReadEnvironment(EnvironmentLookup lookup = nullptr);

// The process's environment, read at the first call.
const Environment& TheEnvironment();
// Replaces what TheEnvironment gives (tests, and a program that sets its own).
void SetEnvironment(const Environment& environment);

// Whether the locale's characters are UTF-8: its name says UTF-8 (any case, with or without the
// hyphen). The C and POSIX locales, and none at all, are ASCII.
bool LocaleIsUtf8(const std::string& characterLocale);

// The directory of the user's own settings: XDG_CONFIG_HOME/brixley when that is an absolute
// path, else HOME/.config/brixley; nothing when neither gives one.
std::optional<std::string> UserConfigDirectory(const Environment& environment);

}  // namespace os
