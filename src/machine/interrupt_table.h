// The interrupt vector table and the routines it can point at. Every routine has a far address
// of its own, its body and the code bytes around its entry; records that other programs reach by
// a far pointer get an address here too. Both machines keep one.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "machine/machine.h"

namespace machine {

class InterruptTable {
 public:
  FarPtr Add(HandlerFn body, HandlerCode code);
  // The body of a routine; nullptr for an unknown address.
  const HandlerFn* BodyOf(FarPtr routine) const;
  bool Known(FarPtr routine) const;
  int ReadCode(FarPtr routine, int offset) const;
  void WriteCode(FarPtr routine, int offset, uint8_t value);

  FarPtr Get(uint8_t vector) const { return vectors_[vector]; }
  void Set(uint8_t vector, FarPtr routine) { vectors_[vector] = routine; }

  FarPtr AddressOf(void* record);
  void* RecordAt(FarPtr address) const;

 private:
  struct Routine {
    HandlerFn Body;
    HandlerCode Code;
  };
  const Routine* Find(FarPtr routine) const;

  std::array<FarPtr, 256> vectors_{};
  std::vector<std::unique_ptr<Routine>> routines_;
  std::vector<void*> records_;
};

}  // namespace machine
