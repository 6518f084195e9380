// The resident roads of the command line: installing as a pop-up and unloading the resident copy.
#pragma once

#include <string>
#include <vector>

namespace resident {
struct Engine;
}

namespace app {

// The residency engine the roads call (set once at program start; none: nothing can go
// resident and nothing resident is found).
void SetResidencyEngine(resident::Engine* engine);
// Where the unload looks for the terminals of the resident copies, named when none runs in this
// one (none set: none are named).
using CopyTerminals = std::vector<std::string> (*)();
void SetCopyTerminals(CopyTerminals list);

// Installs the program as a resident pop-up; a refusal writes its message and ends the program
// with a failure.
void InstallResident();
// Asks the resident copy to remove itself and writes the outcome; true when it is gone.
bool UnloadResident();

}  // namespace app
