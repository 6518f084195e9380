// Terminfo is asked for what differs between the terminals in use: whether the cursor can be
// placed (cup) and in ANSI's form, the colour count (colors), 24-bit colour (Tc, RGB), the
// cursor's shape (the Ss and Se extensions: DECSCUSR and the reset to the terminal's own shape),
// the alternate screen (smcup, rmcup), the alternate character set (acsc, smacs, rmacs) and a
// scroll region with reverse index (csr, ri) for moving rows. Everything else the renderer
// writes is the common xterm-compatible set (cursor addressing, SGR, ?25), which every terminal
// with ANSI cursor addressing follows; a terminal without an entry, or whose cursor addressing
// is not ANSI's, is not drawn on.
#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace terminal {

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

// The capability without its padding ($<...>), into out; false where it does not fit.
bool CopyWithoutPadding(const char* cap, char* out, size_t size) {
  size_t length = 0;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    if (length + 1 >= size) return false;
    out[length++] = *p;
  }
  out[length] = '\0';
  return true;
}

// The alternate screen of the entry set up: both of smcup and rmcup, or neither.
void ReadAlternateScreen(TerminalCaps& caps) {
  const char* enter = StringCap("smcup");
  const char* leave = StringCap("rmcup");
  if (!enter || !leave || !CopyWithoutPadding(enter, caps.ScreenEnter, sizeof caps.ScreenEnter) ||
      !CopyWithoutPadding(leave, caps.ScreenLeave, sizeof caps.ScreenLeave)) {
    caps.ScreenEnter[0] = '\0';
    caps.ScreenLeave[0] = '\0';
  }
}

// Cursor addressing in ANSI's form: a control sequence (ESC [ or CSI) ending in H or f.
bool AnsiCursorAddressing(const char* cup) {
  char plain[64];
  if (!CopyWithoutPadding(cup, plain, sizeof plain)) return false;
  std::string_view text(plain);
  bool csi = text.rfind("\x1b[", 0) == 0 || text.rfind("\x9b", 0) == 0;
  size_t end = text.find_last_not_of(' ');
  return csi && end != std::string_view::npos && (text[end] == 'H' || text[end] == 'f');
}

}  // namespace

ColourSupport ColourSupportIn(int terminfoColours, bool terminfoTrueColour,
                              const os::Environment& environment) {
  if (environment.NoColor) return ColourSupport::Monochrome;
  bool screenOnly = environment.InGnuScreen && !environment.InTmux;
  bool trueColour = environment.ColorTerm == "truecolor" || environment.ColorTerm == "24bit" ||
                    terminfoTrueColour;
  if (trueColour && !screenOnly) return ColourSupport::TrueColour;
  return ColourSupportFor(terminfoColours, "");
}

TerminalCaps DetectTerminalCaps(const os::Environment& environment) {
  TerminalCaps caps;
  caps.CursorStyle = false;
  caps.CursorReset[0] = '\0';
  bool unicode = os::LocaleIsUtf8(environment.CharacterLocale);
  caps.Lines = unicode ? LineDrawing::Unicode : LineDrawing::Ascii;
  int colours = -1;
  bool trueColour = false;
  const std::string term = environment.Term.value_or("");
  caps.Fit = TerminalFit::NoCursorAddressing;
  if (!term.empty() && term != "dumb") {
    int error = 0;
    use_env(FALSE);  // the size comes from the terminal itself, not from LINES and COLUMNS
    if (setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) {
      caps.Fit = TerminalFit::NoEntry;
    } else {
      const char* cup = StringCap("cup");
      caps.Fit = !cup                        ? TerminalFit::NoCursorAddressing
                 : AnsiCursorAddressing(cup) ? TerminalFit::Usable
                                             : TerminalFit::NotAnsi;
      colours = tigetnum(const_cast<char*>("colors"));
      ReadCursorStyle(caps);
      caps.ScrollRows = StringCap("csr") != nullptr && StringCap("ri") != nullptr;
      trueColour = FlagCap("Tc") || FlagCap("RGB") || tigetnum(const_cast<char*>("RGB")) > 0;
      ReadAlternateScreen(caps);
      caps.BackColourErase = FlagCap("bce");
      if (!unicode && ReadAlternateSet(caps)) caps.Lines = LineDrawing::Alternate;
      del_curterm(cur_term);
    }
  }
  caps.CursorAddressing = caps.Fit == TerminalFit::Usable;
  caps.Colours = ColourSupportIn(colours, trueColour, environment);
  return caps;
}

}  // namespace terminal
