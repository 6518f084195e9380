// The resident roads of the command line: installing as a pop-up and unloading the resident copy.
#pragma once

namespace shell {

// Installs the program as a resident pop-up; returns only after writing a message that ends it.
void InstallResident();
// Asks the resident copy to remove itself and writes the outcome.
void UnloadResident();

}  // namespace shell
