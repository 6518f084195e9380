#include "topics/main_loop.h"

#include "screen/keyboard.h"
#include "screen/window.h"
#include "shell/program_image.h"
#include "shell/settings.h"

namespace topics {

// The menu and the viewer are not part of this build yet: the loop loads the settings, shows an
// empty screen in the user's colours and ends on Esc.
void RunMainLoop() {
  if (shell::Image().StandardOperation) shell::LoadSettings();
  screen::SetWindow(1, 1, 80, 25);
  screen::SetBackground(shell::Image().Settings.BackColor);
  screen::SetForeground(shell::Image().Settings.TextColor);
  screen::ClearWindow();
  while (screen::ReadKeyChar() != screen::KeyEsc) {
  }
}

}  // namespace topics
