// The renderer: turns a frame of PC cells into the bytes that show it on a terminal, given the
// frame the terminal already shows. Only changed cells are written, attributes only when they
// change, the PC colours in the best form the terminal takes; the cursor follows the frame.
// Pure: no terminal is needed, so it is tested and measured on strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/console.h"

namespace terminal {

// How the terminal shows colour, best first.
enum class ColourSupport {
  TrueColour,  // 24-bit: the exact VGA palette
  Palette256,  // the nearest of the 256-colour palette
  Ansi16,      // the 16 ANSI colours (bright foregrounds as 90-97)
  Ansi8,       // 8 ANSI colours; a bright foreground is bold
  Monochrome,  // bright = bold, a background = reverse
};

// How the terminal draws the box lines, shades and other characters beyond ASCII.
enum class LineDrawing {
  Unicode,    // a UTF-8 locale: every glyph as UTF-8
  Alternate,  // the terminal's alternate character set (terminfo acsc, smacs, rmacs)
  Ascii,      // plain ASCII stand-ins
};

// Whether the reference can be drawn on the terminal, and why not.
enum class TerminalFit {
  Usable,
  NoCursorAddressing,  // TERM unset, empty or dumb, or an entry without cursor addressing
  NoEntry,             // TERM names a type without a terminfo entry here
  NotAnsi,             // cursor addressing other than ANSI's (a VT52, for instance)
};

struct TerminalCaps {
  ColourSupport Colours = ColourSupport::Ansi16;
  // Takes DECSCUSR (CSI Ps SP q) for the cursor's shape and can give its own shape back: the
  // shape is set only then, and CursorReset is what gives it back (terminfo Se).
  bool CursorStyle = true;
  char CursorReset[16] = "\x1b[2 q";
  LineDrawing Lines = LineDrawing::Unicode;
  bool CursorAddressing = true;  // can place the cursor (not a dumb terminal)
  TerminalFit Fit = TerminalFit::Usable;
  // The bytes that enter the alternate screen and leave it (terminfo smcup, rmcup, padding
  // dropped); both empty where the terminal has none, and the screen is cleared at the end.
  char ScreenEnter[48] = "\x1b[?1049h";
  char ScreenLeave[48] = "\x1b[?1049l";
  // May move whole rows itself (a scroll region, index, reverse index) where that costs less
  // than writing them: the terminal has them, and its rows hold nothing right of the frame that
  // would move with them.
  bool ScrollRows = false;
  // Erases and scrolls in blank rows in the background colour set (terminfo bce); else in the
  // default colour.
  bool BackColourErase = true;
  // The alternate character set: the bytes that enter and leave it, and for each VT100 line
  // drawing character (the acsc pairs) the byte that shows it there, 0 where it has none.
  char AcsEnable[16] = "";  // enacs: makes the set available (designates it), sent with a whole frame
  char AcsEnter[16] = "";
  char AcsExit[16] = "";
  char AcsOf[128] = {};
};

// The colour support of a terminal from its terminfo colour count (-1 when unknown) and the
// COLORTERM variable ("truecolor" or "24bit" promise 24-bit colour).
ColourSupport ColourSupportFor(int terminfoColours, std::string_view colorterm);

struct Rgb {
  uint8_t R, G, B;
  bool operator==(const Rgb&) const = default;
};

// The sixteen PC colours as the VGA shows them.
inline constexpr Rgb VgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The colour of an entry 16-255 of the xterm 256-colour palette (the colour cube and the greys).
constexpr Rgb Xterm256Colour(int index) {
  if (index >= 232) {
    uint8_t level = static_cast<uint8_t>(8 + 10 * (index - 232));
    return Rgb{level, level, level};
  }
  constexpr uint8_t cube[6] = {0, 95, 135, 175, 215, 255};
  int i = index - 16;
  return Rgb{cube[i / 36], cube[(i / 6) % 6], cube[i % 6]};
}

// The nearest entry 16-255 of the 256-colour palette (entries 0-15 are left out: each terminal
// sets them its own way).
constexpr int Nearest256(Rgb colour) {
  int best = 16;
  long bestDistance = -1;
  for (int index = 16; index < 256; ++index) {
    Rgb c = Xterm256Colour(index);
    long dr = c.R - colour.R, dg = c.G - colour.G, db = c.B - colour.B;
    long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

// The ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white)
// of a PC colour 0-7, whose bits are blue 1, green 2, red 4.
constexpr int AnsiOfPc(int pcColour) {
  constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ansi[pcColour & 7];
}

// The SGR parameters (without CSI and "m") that show an attribute byte: bits 0-3 the foreground,
// 4-6 the background, 7 blink. Starts with 0, so that it stands alone.
std::string AttributeSgr(uint8_t attr, const TerminalCaps& caps);

// Appends one character as the terminal shows it (see LineDrawing), in the normal character set
// again after it.
void AppendGlyph(std::string& out, uint8_t ch, const TerminalCaps& caps);

// The bytes that turn the terminal from showing `shown` (nullptr: unknown, everything is drawn
// after clearing the screen) to showing `next`, cursor included. The terminal's attributes at
// the start are taken as unknown. The frame stands in the top-left corner of the terminal. Where
// rows moved and the terminal may scroll them (ScrollRows), it scrolls them when that is shorter.
// pen: the attribute the terminal writes in after `shown` (-1 unknown), and after `next` on
// return; a console that writes nothing else between its frames keeps it, so that a frame need
// not set the colours again.
std::string RenderFrame(const Frame* shown, const Frame& next, const TerminalCaps& caps,
                        int* pen = nullptr);
// What a terminal too small for the screen shows instead.
inline constexpr char SmallTerminalNotice[] =
    "Brixley needs a terminal of at least 80 x 25; please enlarge this window.";
// The bytes that show the notice alone on a terminal of the given size: every row erased (row
// by row, which adds nothing to a scrollback), the notice from the top left, its words wrapped
// to the width, the cursor hidden.
std::string SmallTerminalNoticeBytes(int rows, int columns);

// The whole frame over a terminal that shows something else, without clearing its screen (a
// clear would push the screen into a terminal's scrollback): every cell of the frame is
// written, and what lies right of and below it on a larger terminal is left as it is.
std::string RenderFrameOver(const Frame& next, const TerminalCaps& caps, int* pen = nullptr);

}  // namespace terminal
