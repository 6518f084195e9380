// The PC's first megabyte as bytes, addressed linearly. Host bytes can be laid over a range of
// it (the program's own records where its image lies), so that whatever the machine does to
// those addresses - exchange them with a swap store, let another program use them - it does to
// the real records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace machine {

class ConventionalMemory {
 public:
  static constexpr uint32_t Size = 0x100000;

  // The megabyte is mapped, zero, without being written: pages nothing has touched, or that
  // were cleared, take no memory.
  ConventionalMemory();
  ~ConventionalMemory();
  ConventionalMemory(const ConventionalMemory&) = delete;
  ConventionalMemory& operator=(const ConventionalMemory&) = delete;
  // Reads and writes of [linear, linear + bytes.size()) reach the given bytes from now on.
  void Overlay(uint32_t linear, std::span<uint8_t> bytes);

  uint8_t Peek(uint32_t linear) const;
  void Poke(uint32_t linear, uint8_t value);
  void Read(uint32_t linear, std::span<uint8_t> out) const;
  void Write(uint32_t linear, std::span<const uint8_t> in);
  // Zeroes [linear, linear + length); whole pages of plain memory are given back instead.
  void Clear(uint32_t linear, size_t length);

 private:
  struct Layer {
    uint32_t Start;
    std::span<uint8_t> Bytes;
  };
  uint8_t* At(uint32_t linear);
  const uint8_t* At(uint32_t linear) const;
  // How many bytes from linear (at most wanted) lie in one piece: one layer or plain memory.
  size_t Run(uint32_t linear, size_t wanted) const;

  uint8_t* bytes_ = nullptr;
  std::vector<Layer> layers_;
};

}  // namespace machine
