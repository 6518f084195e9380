// Terminfo is asked for what differs between the terminals in use: whether the cursor can be
// placed (cup), the colour count (colors), 24-bit colour (Tc, RGB), the cursor's shape (the Ss
// and Se extensions: DECSCUSR and the reset to the terminal's own shape), the alternate character set (acsc, smacs, rmacs) and a scroll region
// with reverse index (csr, ri) for moving rows. Everything else the
// renderer writes is the common xterm-compatible set (cursor addressing, SGR, ?25 and ?1049
// modes), which every terminal with cursor addressing follows.
#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>

namespace platform::inline terminal {

namespace {

const char* StringCap(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool FlagCap(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// The cursor's shape is set only where the entry says how to set it (Ss) and how to give the
// terminal its own shape back (Se); elsewhere it is never touched.
void ReadCursorStyle(TerminalCaps& caps) {
  const char* set = StringCap("Ss");
  const char* reset = StringCap("Se");
  caps.CursorStyle = set && reset && std::strlen(reset) < sizeof caps.CursorReset;
  std::strcpy(caps.CursorReset, caps.CursorStyle ? reset : "");
}

// The alternate character set of the entry set up, when it has all three capabilities and each
// fits (enacs, where the entry has it, is sent before the set is used).
bool ReadAlternateSet(TerminalCaps& caps) {
  const char* pairs = StringCap("acsc");
  const char* enter = StringCap("smacs");
  const char* exit = StringCap("rmacs");
  if (!pairs || !enter || !exit || std::strlen(enter) >= sizeof caps.AcsEnter ||
      std::strlen(exit) >= sizeof caps.AcsExit)
    return false;
  const char* enable = StringCap("enacs");
  if (enable && std::strlen(enable) < sizeof caps.AcsEnable) std::strcpy(caps.AcsEnable, enable);
  std::strcpy(caps.AcsEnter, enter);
  std::strcpy(caps.AcsExit, exit);
  for (size_t i = 0; pairs[i] && pairs[i + 1]; i += 2) {
    unsigned char vt100 = static_cast<unsigned char>(pairs[i]);
    if (vt100 < 128) caps.AcsOf[vt100] = pairs[i + 1];
  }
  return true;
}

}  // namespace

ColourSupport ColourSupportIn(int terminfoColours, bool terminfoTrueColour,
                              const Environment& environment) {
  if (environment.NoColor) return ColourSupport::Monochrome;
  bool screenOnly = environment.InGnuScreen && !environment.InTmux;
  bool trueColour = environment.ColorTerm == "truecolor" || environment.ColorTerm == "24bit" ||
                    terminfoTrueColour;
  if (trueColour && !screenOnly) return ColourSupport::TrueColour;
  return ColourSupportFor(terminfoColours, "");
}

TerminalCaps DetectTerminalCaps(const Environment& environment) {
  TerminalCaps caps;
  caps.CursorStyle = false;
  caps.CursorReset[0] = '\0';
  bool unicode = LocaleIsUtf8(environment.CharacterLocale);
  caps.Lines = unicode ? LineDrawing::Unicode : LineDrawing::Ascii;
  int colours = -1;
  bool trueColour = false;
  const std::string term = environment.Term.value_or("");
  caps.CursorAddressing = !term.empty() && term != "dumb";
  if (caps.CursorAddressing) {
    // An entry that cannot be found: assume the eight colours and the cursor addressing every
    // terminal in use has.
    colours = 8;
    int error = 0;
    use_env(FALSE);  // the size comes from the terminal itself, not from LINES and COLUMNS
    if (setupterm(term.c_str(), STDOUT_FILENO, &error) == OK) {
      caps.CursorAddressing = StringCap("cup") != nullptr;
      colours = tigetnum(const_cast<char*>("colors"));
      ReadCursorStyle(caps);
      caps.ScrollRows = StringCap("csr") != nullptr && StringCap("ri") != nullptr;
      trueColour = FlagCap("Tc") || FlagCap("RGB") || tigetnum(const_cast<char*>("RGB")) > 0;
      if (!unicode && ReadAlternateSet(caps)) caps.Lines = LineDrawing::Alternate;
      del_curterm(cur_term);
    }
  }
  caps.Colours = ColourSupportIn(colours, trueColour, environment);
  return caps;
}

}  // namespace platform::terminal
