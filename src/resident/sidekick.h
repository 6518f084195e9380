// The SideKick check, once at program start: SideKick's timer handler carries its signature
// just before its entry; where its conditional jump can be made unconditional in memory, the
// program can live beside it, otherwise it refuses to go resident.
#pragma once

namespace resident {

struct Engine;

// Sets SideKickPresent: the signature is found and the jump could not be patched.
void CheckSideKick(Engine& e);

}  // namespace resident
