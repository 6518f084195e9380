// The first megabyte: clearing a range zeroes it exactly, plain memory and laid-over host bytes
// alike, whether it covers whole pages or parts of them, and leaves every byte outside it.
#include "machine/conventional_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using machine::ConventionalMemory;

TEST(ConventionalMemory, ClearingZeroesTheRangeAndNothingElse) {
  struct Case {
    uint32_t Start, Length;
  } cases[] = {{0, 16}, {4095, 2}, {5000, 3 * 4096}, {8192, 8192}, {0x9FF00, 0x60100}, {0xFFFF0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Start);
    ConventionalMemory memory;
    std::vector<uint8_t> host(20000, 0xAA);  // host bytes laid over part of the range
    memory.Overlay(0x30000, host);
    std::vector<uint8_t> pattern(ConventionalMemory::Size);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 1) | 1;
    memory.Write(0, pattern);
    memory.Clear(c.Start, c.Length);
    std::vector<uint8_t> after(ConventionalMemory::Size);
    memory.Read(0, after);
    for (size_t i = 0; i < after.size(); ++i) {
      bool inside = i >= c.Start && i - c.Start < c.Length;
      ASSERT_EQ(after[i], inside ? 0 : pattern[i]) << "at " << i;
    }
  }
}

TEST(ConventionalMemory, ClearingAcrossALayerZeroesTheHostBytes) {
  ConventionalMemory memory;
  std::vector<uint8_t> host(10000, 0xAA);
  memory.Overlay(0x20100, host);
  memory.Clear(0x20000, 0x10000);
  for (uint8_t byte : host) ASSERT_EQ(byte, 0);
  // The memory can be used again after its pages went back.
  memory.Poke(0x28000, 0x55);
  EXPECT_EQ(memory.Peek(0x28000), 0x55);
}

}  // namespace
