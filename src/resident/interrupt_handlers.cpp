#include "resident/interrupt_handlers.h"

#include "machine/machine_services.h"
#include "resident/engine.h"
#include "resident/popup_entry.h"
#include "resident/resident_module.h"

namespace resident {

namespace {

using machine::Regs;

// The first bytes of each handler (push ax; push bx; pushf): what a program inspecting the
// vector sees at its entry.
const machine::HandlerCode HandlerEntry{{0x50, 0x53, 0x9C}, 0};

void CallPrevious(Engine& e, uint8_t vector, Regs& r) { e.M.CallFar(e.Block.AtStart[vector], r); }

// One tick of the countdown of a pending request; at zero the request lapses.
void CountDown(Engine& e) {
  ManagerBlock& b = e.Block;
  if (b.PendingTicks == 0) return;
  SetPendingTicks(e, static_cast<uint16_t>(b.PendingTicks - 1));
  if (b.PendingTicks == 0) b.PopupTable[b.PendingPopup].Requested = false;
}

// Function 00h or 10h of the keyboard BIOS: waits for a key by polling with 01h or 11h, giving
// a pending pop-up its chance between the polls.
void WaitForKey(Engine& e, uint8_t poll, Regs& r) {
  ManagerBlock& b = e.Block;
  for (;;) {
    Regs p = r;
    p.SetAH(poll);
    {
      BusyWhile busy(b, Busy16);
      CallPrevious(e, machine::vec::KeyboardBios, p);
    }
    if (b.BusyFlags == 0) TryPopup(e);
    if (!p.Zero) break;
  }
  BusyWhile busy(b, Busy16);
  CallPrevious(e, machine::vec::KeyboardBios, r);
}

}  // namespace

void InstallManagerHandlers(Engine& e) {
  for (const WatchedVector& w : WatchedVectors) {
    uint8_t vector = w.Vector;
    uint16_t bit = w.Busy;
    machine::HandlerFn body;
    switch (vector) {
      case machine::vec::Keyboard:
        body = [&e](Regs& r) { KeyboardHandler(e, r); };
        break;
      case machine::vec::Timer:
        body = [&e](Regs& r) { TimerHandler(e, r); };
        break;
      case machine::vec::DosIdle:
        body = [&e](Regs& r) { IdleHandler(e, r); };
        break;
      case machine::vec::KeyboardBios:
        body = [&e](Regs& r) { KeyboardBiosHandler(e, r); };
        break;
      default:
        body = [&e, vector, bit](Regs& r) { ChainWatched(e, vector, bit, r); };
        break;
    }
    e.Own[vector] = e.M.AddHandler(std::move(body), HandlerEntry);
  }
}

void ChainWatched(Engine& e, uint8_t vector, uint16_t busyBit, Regs& r) {
  if (e.Block.BusyFlags & busyBit) return CallPrevious(e, vector, r);
  BusyWhile busy(e.Block, busyBit);
  CallPrevious(e, vector, r);
}

void KeyboardHandler(Engine& e, Regs& r) {
  ManagerBlock& b = e.Block;
  machine::Machine& m = e.M;
  if (!b.Retired) {
    uint8_t shift = m.PeekByte(machine::BiosShiftState) & 0x0F;  // the lock states do not count
    uint8_t scan = m.InPort(machine::PortKeyboardData);
    if (scan <= MaxHotKeyScan && b.HotKeyTable[scan].Entry != 0 &&
        shift == b.HotKeyTable[scan].Mask) {
      {
        InterruptsOff off(m);
        uint8_t entry = b.HotKeyTable[scan].Entry;
        if (b.PopupsEnabled == 1 && !b.PopupTable[entry].Requested && b.PendingTicks == 0) {
          b.PopupTable[entry].Requested = true;
          b.PendingPopup = entry;
          SetPendingTicks(e, RequestTicks);
        }
      }
      // The hot key is consumed: acknowledge it to the keyboard, end the interrupt, and let
      // nobody else see it.
      uint8_t control = m.InPort(machine::PortSystemControl);
      m.OutPort(machine::PortSystemControl, control | 0x80);
      m.OutPort(machine::PortSystemControl, control);
      m.OutPort(machine::PortInterruptController, machine::EndOfInterrupt);
      return;
    }
  }
  ChainWatched(e, machine::vec::Keyboard, Busy09, r);
}

void TimerHandler(Engine& e, Regs& r) {
  ManagerBlock& b = e.Block;
  if (b.PendingTicks == 0 || b.Retired) return CallPrevious(e, machine::vec::Timer, r);
  if (b.BusyFlags & Busy08) {
    CountDown(e);
    return CallPrevious(e, machine::vec::Timer, r);
  }
  b.BusyFlags |= Busy08;
  CallPrevious(e, machine::vec::Timer, r);
  InterruptsOff off(e.M);
  b.BusyFlags &= static_cast<uint16_t>(~Busy08);
  if (b.PendingTicks == 0) return;  // the request has gone meanwhile
  if (b.BusyFlags != 0) return CountDown(e);
  TryPopup(e);
}

void IdleHandler(Engine& e, Regs& r) {
  ManagerBlock& b = e.Block;
  if (b.Retired || b.PendingTicks == 0 || (b.BusyFlags & Busy28) || b.PopupsEnabled != 1)
    return CallPrevious(e, machine::vec::DosIdle, r);
  if (InDosFlag(e) >= 2 || (b.Dos.CriticalErrorKnown && CriticalErrorFlag(e) != 0))
    return CallPrevious(e, machine::vec::DosIdle, r);
  b.BusyFlags |= Busy28;
  CallPrevious(e, machine::vec::DosIdle, r);
  InterruptsOff off(e.M);
  if (b.PendingTicks == 0 || (b.BusyFlags & BusyPopup)) {
    b.BusyFlags &= static_cast<uint16_t>(~Busy28);
    return;
  }
  // DOS is idle inside its own console wait: the pop-up starts at once, without the InDOS test.
  b.PopupsEnabled = 0;
  b.BusyFlags &= static_cast<uint16_t>(~Busy28);
  StartPopup(e);
}

void KeyboardBiosHandler(Engine& e, Regs& r) {
  ManagerBlock& b = e.Block;
  if ((r.AX == 0xF0F0 || r.AX == 0xE0E0) && AnswerModuleQuery(e, r)) return;
  if (b.Retired || (b.BusyFlags & Busy16)) return CallPrevious(e, machine::vec::KeyboardBios, r);
  uint8_t function = r.AH();
  if (function == 0x00) return WaitForKey(e, 0x01, r);
  if (function == 0x10 && b.Dos.EnhancedKeyboard) return WaitForKey(e, 0x11, r);
  {
    BusyWhile busy(b, Busy16);
    CallPrevious(e, machine::vec::KeyboardBios, r);
  }
  if (b.BusyFlags == 0) TryPopup(e);
}

}  // namespace resident
