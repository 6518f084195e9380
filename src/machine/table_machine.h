// TableMachine: what every Machine keeps the same way, the interrupt table of handlers and the
// PC's first megabyte of memory. A machine derives from it and adds its DOS, BIOS and devices.
#pragma once

#include <cstdint>
#include <span>

#include "machine/conventional_memory.h"
#include "machine/interrupt_table.h"
#include "machine/machine.h"

namespace machine {

class TableMachine : public Machine {
 public:
  FarPtr AddHandler(HandlerFn body, HandlerCode code = {}) override;
  void CallFar(FarPtr routine, Regs& regs) override;
  int ReadCode(FarPtr routine, int offset) const override;
  void WriteCode(FarPtr routine, int offset, uint8_t value) override;
  FarPtr GetVector(uint8_t vector) const override;
  void SetVector(uint8_t vector, FarPtr routine) override;
  FarPtr AddressOf(void* record) override;
  void* RecordAt(FarPtr address) const override;
  uint8_t PeekByte(uint32_t linear) const override;
  void PokeByte(uint32_t linear, uint8_t value) override;
  void ReadMemory(uint32_t linear, std::span<uint8_t> bytes) const override;
  void WriteMemory(uint32_t linear, std::span<const uint8_t> bytes) override;
  // Zeroes memory, giving back the pages of plain memory (see ConventionalMemory::Clear).
  void ClearMemory(uint32_t linear, size_t length) { memory_.Clear(linear, length); }

 protected:
  InterruptTable table_;
  ConventionalMemory memory_;
};

}  // namespace machine
