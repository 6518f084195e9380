#include "resident/sidekick.h"

#include "machine/machine_services.h"
#include "resident/engine.h"

namespace resident {

namespace {

constexpr int Signature[] = {0x53, 0x4B, 0x42, 0x49};  // "SKBI", just before the entry
constexpr int NotAfter = 0xCB;                         // a far return before it: not SideKick
constexpr int PatchPlace[] = {0x8C, 0xCB, 0x3B, 0xC3};
constexpr int PositionsExamined = 101;
constexpr int JumpIfEqual = 0x74, JumpShort = 0xEB;

bool MatchesAt(const machine::Machine& m, FarPtr handler, int offset, const int (&bytes)[4]) {
  for (int i = 0; i < 4; ++i)
    if (m.ReadCode(handler, offset + i) != bytes[i]) return false;
  return true;
}

}  // namespace

void CheckSideKick(Engine& e) {
  machine::Machine& m = e.M;
  FarPtr timer = m.GetVector(machine::vec::Timer);
  e.Program.SideKickPresent =
      MatchesAt(m, timer, -4, Signature) && m.ReadCode(timer, -5) != NotAfter;
  if (!e.Program.SideKickPresent) return;
  for (int at = 0; at < PositionsExamined; ++at) {
    if (!MatchesAt(m, timer, at, PatchPlace)) continue;
    at += 4;
    int next = m.ReadCode(timer, at);
    if (next == JumpIfEqual || next == JumpShort) {
      InterruptsOff off(m);
      m.WriteCode(timer, at, JumpShort);
      e.Program.SideKickPresent = false;
    }
  }
}

}  // namespace resident
