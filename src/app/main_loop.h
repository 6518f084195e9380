// The main loop: the main screen and the topic menu until the user leaves with Esc.
#pragma once

namespace app {

// False when the program ended inside a pop-up (a topic file missing), which ended the pop-up
// only: the caller returns at once.
[[nodiscard]] bool RunMainLoop();

}  // namespace app
