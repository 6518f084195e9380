#include "resident/memory_swap.h"

#include "machine/machine_calls.h"
#include "machine/machine_services.h"
#include "resident/engine.h"
#include "resident/resident_module.h"
#include "resident/swap_exchange.h"
#include "resident/swap_message.h"
#include "resident/swap_store.h"

namespace resident {

namespace {

uint32_t McbLinear(const Engine& e) {
  return machine::Linear(static_cast<uint16_t>(e.Block.Dos.Psp - 1), 0);
}

// While the image is in memory the program's block is the last one and holds K paragraphs.
void PatchMcb(Engine& e) {
  uint32_t mcb = McbLinear(e);
  e.Swap.McbType = e.M.PeekByte(mcb);
  e.Swap.McbSize = e.M.PeekWord(mcb + 3);
  e.M.PokeByte(mcb, 'Z');
  e.M.PokeWord(mcb + 3, e.Swap.KeepParagraphs);
}

void RestoreMcb(Engine& e) {
  uint32_t mcb = McbLinear(e);
  e.M.PokeByte(mcb, e.Swap.McbType);
  e.M.PokeWord(mcb + 3, e.Swap.McbSize);
}

void PointBreakHandlers(Engine& e) {
  InterruptsOff off(e.M);
  e.M.SetVector(machine::vec::CtrlBreak, e.BareReturn);
  e.M.SetVector(machine::vec::CtrlC, e.BareReturn);
  e.M.SetVector(machine::vec::CriticalError, e.CriticalErrorHandler);
}

void SetMouseHandlerAside(Engine& e) {
  if (e.Block.Dos.MousePresent)
    e.Swap.InterruptedMouseHandler = machine::MouseExchangeHandler(e.M, {0, machine::NullFar});
}

void GiveMouseHandlerBack(Engine& e) {
  if (e.Block.Dos.MousePresent) machine::MouseExchangeHandler(e.M, e.Swap.InterruptedMouseHandler);
}

}  // namespace

void ExchangeVectorTable(Engine& e) {
  InterruptsOff off(e.M);
  for (int v = 0; v < 256; ++v) {
    uint8_t vector = static_cast<uint8_t>(v);
    FarPtr running = e.M.GetVector(vector);
    e.M.SetVector(vector, e.Swap.SavedVectorTable[vector]);
    e.Swap.SavedVectorTable[vector] = running;
  }
}

bool SwapIn(Engine& e) {
  SwapBlock& s = e.Swap;
  if (!s.StoreInUse || !s.ImageStored || s.ImageInMemory) return true;
  SetMouseHandlerAside(e);
  if (s.ShowMessages) ShowSwapMessage(e, SwapInMessage);
  s.ImageInMemory = true;
  PatchMcb(e);
  ExchangeVectorTable(e);
  PointBreakHandlers(e);
  Exchange outcome = ExchangeWithStore(e, ExchangeDirection::In);
  if (s.ShowMessages) RestoreMessageRow(e);
  if (outcome == Exchange::Done) return true;
  // Nothing of the exchange stands: the interrupted program's memory is as it was. Its vectors,
  // its memory-control block and its mouse handler come back too.
  ExchangeVectorTable(e);
  RestoreMcb(e);
  s.ImageInMemory = false;
  GiveMouseHandlerBack(e);
  if (outcome == Exchange::Failed)
    FatalSwapError(e);
  else
    Beep(e);  // a page would not map: this and every later hot key only beep
  return false;
}

void SwapOut(Engine& e) {
  SwapBlock& s = e.Swap;
  if (!s.StoreInUse || !s.ImageInMemory) return;
  if (s.ShowMessages) ShowSwapMessage(e, SwapOutMessage);
  PointBreakHandlers(e);
  Exchange outcome = ExchangeWithStore(e, ExchangeDirection::Out);
  ExchangeVectorTable(e);
  RestoreMcb(e);
  if (s.ShowMessages) RestoreMessageRow(e);
  s.ImageInMemory = false;
  GiveMouseHandlerBack(e);
  if (outcome != Exchange::Done) FatalSwapError(e);
}

void FatalSwapError(Engine& e) {
  ShowFatalSwapMessage(e);  // stays on the screen: the user must read it
  e.M.HoldScreen();
  TakeOutOfService(e);
}

void TakeOutOfService(Engine& e) {
  ManagerBlock& b = e.Block;
  b.Retired = true;
  b.PopupsEnabled = 0;
  SetPendingTicks(e, 0);
  UnlinkModuleRecord(e);
  bool allReleased = true;
  for (size_t slot = HookSlots; slot >= 1; --slot) {
    HookSlot& h = b.HookTable[slot];
    if (!h.Active) continue;
    if (e.M.GetVector(h.Vector) == h.Own) {
      e.M.SetVector(h.Vector, h.Previous);
      h = HookSlot{};
    } else {
      allReleased = false;  // a later program chains to it: the handler stays, passing calls on
    }
  }
  ReleaseStore(e);
  e.Swap.ReleaseAfterPopup = allReleased;
}

void ReleaseResidentMemory(Engine& e) {
  e.Swap.ReleaseAfterPopup = false;
  uint16_t psp = e.Block.Dos.Psp;
  uint16_t environment = e.M.PeekWord(machine::Linear(psp, 0x2C));
  machine::DosFreeMemory(e.M, environment);
  ReleaseStore(e);
  machine::DosFreeMemory(e.M, psp);
}

}  // namespace resident
