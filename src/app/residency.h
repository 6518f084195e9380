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
// Asks the resident copy to remove itself and writes the outcome; true when it is gone. When
// this terminal has none, the terminals of the copies elsewhere are named (copyTerminals; none:
// none are).
bool UnloadResident(resident::Engine* engine, CopyTerminals copyTerminals = nullptr);

}  // namespace app
