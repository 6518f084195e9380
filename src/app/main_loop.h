// The main loop: the main screen and the topic menu until the user leaves with Esc.
#pragma once

namespace app {

// False when the program is to end with the message on the screen (the settings file or a topic
// file missing or damaged; exit status 1): the caller ends it.
[[nodiscard]] bool RunMainLoop();

}  // namespace app
