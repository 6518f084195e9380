#include "state/program_end.h"

#include <cstdlib>

namespace state {

namespace {
EndHandler endHandler = nullptr;
}

void SetEndHandler(EndHandler handler) { endHandler = handler; }

bool EndProgramOrPopup(int exitCode, EndKind kind) {
  if (endHandler && endHandler(exitCode, kind)) return true;
  std::exit(exitCode);
}

void EndProgram(int exitCode, EndKind kind) {
  (void)EndProgramOrPopup(exitCode, kind);
  std::exit(exitCode);
}

}  // namespace state
