// The module record by which a resident program publishes itself, as other programs read it
// through the keyboard-BIOS query. It is the one record that crosses from one program to
// another: a machine that finds the resident copy in another process gives a local record with
// the same fields (no chain, no manager) whose unload entry reaches that process.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace machine {

constexpr uint16_t ModuleRecordTag = 1024;

struct ModuleRecord {
  const char* Name = nullptr;  // the module name (at most 20 characters)
  uint16_t Tag = 0;
  FarPtr UnloadEntry = NullFar;      // a far routine, or none
  ModuleRecord* Next = nullptr;      // the next older published module
  ModuleRecord* Previous = nullptr;  // the next newer one
  const void* Manager = nullptr;     // the publishing program's manager block
  uint32_t UnloadResult = 0;         // low word 1: unloaded; high word 0
};

}  // namespace machine
