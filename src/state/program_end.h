// How the program ends. The state layer and the layers between never end the program
// themselves: where the program must end (a damaged settings file, a missing topic file) they
// write the message and return false, each caller returns at once, and the start-up's road, or
// the pop-up's routine, ends it.
#pragma once

namespace state {

enum class EndKind {
  Quiet,        // the user left the program: nothing of the screen is kept
  WithMessage,  // the lines written last are the message the user must read
};

}  // namespace state
