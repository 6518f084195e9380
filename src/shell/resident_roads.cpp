#include "shell/resident_roads.h"

#include "screen/text_output.h"
#include "screen/window.h"

namespace shell {

// The residency engine is not part of this build yet: the install road shows its banner and
// reports that it could not go resident; the unload road finds nothing resident.
void InstallResident() {
  screen::ClearWindow();
  screen::WriteLine();
  screen::BrightText();
  screen::WriteLine("Brixley");
  screen::DimText();
  screen::WriteLine("An accounting reference at the press of a key.");
  screen::WriteLine();
  screen::NormalText();
  screen::WriteLine("Error going resident");
}

void UnloadResident() { screen::WriteLine("Brixl is not loaded, so it cannot be unloaded!"); }

}  // namespace shell
