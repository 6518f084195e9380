#include "app/popup_routine.h"

#include <cstdint>

#include "app/main_loop.h"
#include "machine/machine_calls.h"
#include "resident/engine.h"
#include "screen/cursor.h"
#include "screen/screen_block.h"
#include "screen/sound.h"
#include "screen/surface.h"
#include "state/program_image.h"

namespace app {

namespace {

// The message is the pop-up's last screen until a key; then the program ends, which, inside the
// pop-up, ends the pop-up only.
void EndInsidePopup(resident::Engine& e) {
  if (screen::Kit().Console) screen::Kit().Console->WaitKey(screen::Surface());
  (void)machine::DosEndProgram(e.M, 1);
}

}  // namespace

void PopupRoutine(resident::Engine& e) {
  screen::ScreenRedetect();
  if (screen::InTextMode() && screen::ScreenColumns() == 80) {
    screen::SavedCursor cursor = screen::SaveCursor();
    uint8_t* buffer = state::Image().ScreenSaveBuffer;
    screen::SaveScreenBlock(1, 1, 80, 25, false, buffer);
    // The program ends inside the pop-up: what it covered is the host's to give back.
    if (!app::RunMainLoop()) return EndInsidePopup(e);
    screen::RestoreCursor(cursor);
    screen::RestoreScreenBlock(1, 1, 80, 25, false, buffer);
  } else {
    screen::ToneOn(650);
    screen::Pause(25);
    screen::ToneOff();
  }
}

}  // namespace app
