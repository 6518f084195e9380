#include "screen/sound.h"

#include "screen/surface.h"

namespace screen {

void Pause(int milliseconds) {
  KitState& kit = Kit();
  if (milliseconds > 0) kit.Console->Sleep(kit.Surface, milliseconds);
}

void ToneOn(int hertz) {
  if (hertz < 19) return;
  Kit().Console->ToneOn(hertz);
}

void ToneOff() { Kit().Console->ToneOff(); }

void Beep() {
  ToneOn(896);
  Pause(110);
  ToneOff();
}

os::DosDate Today() { return Kit().Console->Today(); }

}  // namespace screen
