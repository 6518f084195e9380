// The foreground table is worked out once, at the first attribute drawn in 8 or 16 colours.
#include "terminal/ansi_colours.h"

#include <cmath>

namespace terminal {

namespace {

// An sRGB channel in linear light.
double Linear(uint8_t channel) {
  double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
  return 0.2126 * Linear(c.R) + 0.7152 * Linear(c.G) + 0.0722 * Linear(c.B);
}

long SquaredDistance(Rgb a, Rgb b) {
  long dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

// The ANSI colour that shows a PC colour 0-15 as such: its ANSI number, bright for 8-15.
int PlainAnsi(int pcColour) { return AnsiOfPc(pcColour) + (pcColour >= 8 ? 8 : 0); }

struct ForegroundTable {
  uint8_t Ansi[16][8];
};

ForegroundTable BuildForegrounds() {
  ForegroundTable table{};
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      int ansi = PlainAnsi(foreground);
      Rgb back = XtermPalette[AnsiOfPc(background)];
      if (foreground != background &&
          ContrastRatio(XtermPalette[ansi], back) < MinimumTextContrast) {
        long nearest = -1;
        for (int candidate = 0; candidate < 16; ++candidate) {
          if (ContrastRatio(XtermPalette[candidate], back) < MinimumTextContrast) continue;
          long distance = SquaredDistance(XtermPalette[candidate], VgaPalette[foreground]);
          if (nearest < 0 || distance < nearest) {
            nearest = distance;
            ansi = candidate;
          }
        }
      }
      table.Ansi[foreground][background] = static_cast<uint8_t>(ansi);
    }
  }
  return table;
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

int AnsiForeground(uint8_t attr) {
  static const ForegroundTable table = BuildForegrounds();
  return table.Ansi[attr & 0x0F][(attr >> 4) & 0x07];
}

}  // namespace terminal
