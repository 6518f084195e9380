#include "app/popup_routine.h"

#include <cstdint>

#include "app/main_loop.h"
#include "screen/cursor.h"
#include "screen/screen_block.h"
#include "screen/sound.h"
#include "screen/surface.h"
#include "state/program_image.h"

namespace app {

void PopupRoutine() {
  screen::ScreenRedetect();
  if (screen::InTextMode() && screen::ScreenColumns() == 80) {
    screen::SavedCursor cursor = screen::SaveCursor();
    uint8_t* buffer = state::Image().ScreenSaveBuffer;
    screen::SaveScreenBlock(1, 1, 80, 25, false, buffer);
    // The program ended inside the pop-up: what it covered is the host's to give back.
    if (!app::RunMainLoop()) return;
    screen::RestoreCursor(cursor);
    screen::RestoreScreenBlock(1, 1, 80, 25, false, buffer);
  } else {
    screen::ToneOn(650);
    screen::Pause(25);
    screen::ToneOff();
  }
}

}  // namespace app
