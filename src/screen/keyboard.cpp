#include "screen/keyboard.h"

#include "screen/surface.h"
#include "screen/text_output.h"

namespace screen {

namespace {

uint8_t Deliver(const terminal::KeyEvent& key) {
  KitState& kit = Kit();
  kit.LastShift = key.Shift;
  if (key.Char == 0) {
    kit.ScanPending = true;
    kit.PendingScan = key.Scan;
    return 0;
  }
  return key.Char;
}

}  // namespace

bool KeyWaiting() {
  KitState& kit = Kit();
  if (kit.ScanPending || kit.HasPeeked) return true;
  terminal::KeyEvent key;
  if (!kit.Console->PollKey(kit.Surface, key)) return false;
  // Keep the key for the next read: a waiting key is not consumed by asking.
  kit.Peeked = key;
  kit.HasPeeked = true;
  return true;
}

uint8_t ReadKeyChar() {
  CheckBreak();
  KitState& kit = Kit();
  if (kit.ScanPending) {
    kit.ScanPending = false;
    return kit.PendingScan;
  }
  if (kit.HasPeeked) {
    kit.HasPeeked = false;
    return Deliver(kit.Peeked);
  }
  return Deliver(kit.Console->WaitKey(kit.Surface));
}

uint8_t WaitAnyKey() {
  uint8_t ch = ReadKeyChar();
  if (ch == 0) ReadKeyChar();
  return ch;
}

uint8_t LastKeyShift() { return Kit().LastShift; }

void FlushKeys() {
  KitState& kit = Kit();
  kit.ScanPending = false;
  kit.HasPeeked = false;
  terminal::KeyEvent key;
  while (kit.Console->PollKey(kit.Surface, key)) {
  }
}

}  // namespace screen
