// Going back in the viewer: the places of the subjects read before, kept in the program image
// (the last 32), and emptied when the viewer returns to the menu.
#pragma once

#include <string>

namespace topics {

struct Place {
  std::string Code;
  int TopLine = 0;
  bool LeftForGlossary = false;
};

// Puts the place on top; with 32 places kept, the oldest falls off.
void RememberPlace(const Place& place);
// Takes the place on top; false when none is kept.
bool TakeLastPlace(Place& place);
// The place on top without taking it; false when none is kept.
bool PeekLastPlace(Place& place);
int PlacesKept();
void ForgetPlaces();

}  // namespace topics
