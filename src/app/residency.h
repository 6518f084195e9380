// The resident roads of the command line: installing as a pop-up and unloading the resident copy.
#pragma once

#include "app/command_line.h"

namespace resident {
struct Engine;
}

namespace app {

// Both take the residency engine (none: nothing can go resident and nothing resident is found).
// Installs the program as a resident pop-up and returns once it is resident; a refusal writes
// its message and ends the program with a failure through the links.
void InstallResident(const StartLinks& links);
// Asks the resident copy to remove itself and writes the outcome; true when it is gone.
bool UnloadResident(resident::Engine* engine);

}  // namespace app
