// The colours of 8 and 16 colour terminals: the sixteen ANSI colours as xterm shows them by
// default, the contrast of two colours, and the foreground the renderer writes an attribute's text
// in there, so that every pair of the PC's colours stays readable under that palette (xterm's
// yellow, for one, is far lighter than the PC's brown it stands for).
#pragma once

#include <cstdint>

#include "terminal/terminal_output.h"

namespace terminal {

// xterm's default palette, its resources color0 to color15: black, red3, green3, yellow3, blue2,
// magenta3, cyan3, gray90, gray50, red, green, yellow, #5C5CFF, magenta, cyan, white.
inline constexpr Rgb XtermPalette[16] = {
    {0x00, 0x00, 0x00}, {0xCD, 0x00, 0x00}, {0x00, 0xCD, 0x00}, {0xCD, 0xCD, 0x00},
    {0x00, 0x00, 0xEE}, {0xCD, 0x00, 0xCD}, {0x00, 0xCD, 0xCD}, {0xE5, 0xE5, 0xE5},
    {0x7F, 0x7F, 0x7F}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x5C, 0x5C, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// The least contrast text keeps on its background: a little under the lowest pair the screens
// draw in the VGA's own colours, brown on light grey (2.3:1).
inline constexpr double MinimumTextContrast = 2.2;

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on
// white): (L1 + 0.05) / (L2 + 0.05) of their relative luminances, the lighter first.
double ContrastRatio(Rgb a, Rgb b);

// The ANSI colour (0-15, the bright ones 8-15) that the text of an attribute (bits 0-3 the
// foreground, 4-6 the background) is written in on 8 and 16 colour terminals, on the background
// AnsiOfPc gives: the PC colour's own where that reads (MinimumTextContrast) under xterm's
// palette, else the palette's colour nearest to the PC colour among those that read. A
// foreground the same as its background (a blank fill) stays as it is.
int AnsiForeground(uint8_t attr);

}  // namespace terminal
