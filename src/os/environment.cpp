#include "os/environment.h"

#include <strings.h>

#include <cstdlib>

namespace os {

namespace {

std::optional<std::string> ProcessLookup(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

Environment& Current() {
  static Environment environment = ReadEnvironment();
  return environment;
}

}  // namespace

Environment ReadEnvironment(EnvironmentLookup lookup) {
  if (!lookup) lookup = ProcessLookup;
  Environment e;
  e.Home = lookup("HOME");
  e.XdgConfigHome = lookup("XDG_CONFIG_HOME");
  e.XdgRuntimeDir = lookup("XDG_RUNTIME_DIR");
  std::optional<std::string> noColor = lookup("NO_COLOR");
  e.NoColor = noColor && !noColor->empty();
  // The locale categories in the order the C library weighs them; an empty one does not count.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::optional<std::string> value = lookup(name);
    if (value && !value->empty()) {
      e.CharacterLocale = *value;
      break;
    }
  }
  e.Term = lookup("TERM");
  e.ColorTerm = lookup("COLORTERM").value_or("");
  e.InGnuScreen = lookup("STY").has_value();
  e.InTmux = lookup("TMUX").has_value();
  e.ExportDir = lookup("BRIXLEY_EXPORT_DIR");
  e.Path = lookup("PATH").value_or("");
  e.Shell = lookup("SHELL");
  return e;
}

const Environment& TheEnvironment() { return Current(); }
void SetEnvironment(const Environment& environment) { Current() = environment; }

bool LocaleIsUtf8(const std::string& characterLocale) {
  size_t dot = characterLocale.find('.');
  if (dot == std::string::npos) return false;
  std::string codeset = characterLocale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

std::optional<std::string> UserConfigDirectory(const Environment& environment) {
  if (environment.XdgConfigHome && !environment.XdgConfigHome->empty() &&
      (*environment.XdgConfigHome)[0] == '/')
    return *environment.XdgConfigHome + "/brixley";
  if (environment.Home && !environment.Home->empty() && (*environment.Home)[0] == '/')
    return *environment.Home + "/.config/brixley";
  return std::nullopt;
}

}  // namespace os
