#include "machine/conventional_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace machine {

ConventionalMemory::ConventionalMemory() {
  void* bytes = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) throw std::bad_alloc();
  bytes_ = static_cast<uint8_t*>(bytes);
}

ConventionalMemory::~ConventionalMemory() { munmap(bytes_, Size); }

void ConventionalMemory::Overlay(uint32_t linear, std::span<uint8_t> bytes) {
  layers_.push_back({linear, bytes});
}

const uint8_t* ConventionalMemory::At(uint32_t linear) const {
  linear %= Size;  // addresses wrap at one megabyte, as on the PC
  for (const Layer& layer : layers_)
    if (linear >= layer.Start && linear - layer.Start < layer.Bytes.size())
      return &layer.Bytes[linear - layer.Start];
  return &bytes_[linear];
}

uint8_t* ConventionalMemory::At(uint32_t linear) {
  return const_cast<uint8_t*>(static_cast<const ConventionalMemory*>(this)->At(linear));
}

uint8_t ConventionalMemory::Peek(uint32_t linear) const { return *At(linear); }
void ConventionalMemory::Poke(uint32_t linear, uint8_t value) { *At(linear) = value; }

size_t ConventionalMemory::Run(uint32_t linear, size_t wanted) const {
  linear %= Size;
  size_t run = std::min<size_t>(wanted, Size - linear);
  for (const Layer& layer : layers_) {
    if (linear >= layer.Start && linear - layer.Start < layer.Bytes.size())
      return std::min(run, layer.Bytes.size() - (linear - layer.Start));
    if (layer.Start > linear) run = std::min<size_t>(run, layer.Start - linear);
  }
  return run;
}

void ConventionalMemory::Read(uint32_t linear, std::span<uint8_t> out) const {
  for (size_t done = 0; done < out.size();) {
    uint32_t at = linear + static_cast<uint32_t>(done);
    size_t run = Run(at, out.size() - done);
    std::memcpy(out.data() + done, At(at), run);
    done += run;
  }
}

void ConventionalMemory::Write(uint32_t linear, std::span<const uint8_t> in) {
  for (size_t done = 0; done < in.size();) {
    uint32_t at = linear + static_cast<uint32_t>(done);
    size_t run = Run(at, in.size() - done);
    std::memcpy(At(at), in.data() + done, run);
    done += run;
  }
}

void ConventionalMemory::Clear(uint32_t linear, size_t length) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (size_t done = 0; done < length;) {
    uint32_t at = linear + static_cast<uint32_t>(done);
    size_t run = Run(at, length - done);
    uint8_t* bytes = At(at);
    done += run;
    if (bytes < bytes_ || bytes >= bytes_ + Size) {  // a layer: the host's own bytes
      std::memset(bytes, 0, run);
      continue;
    }
    // Plain memory: its whole pages dropped (they read as zero again), the ends zeroed.
    uintptr_t start = reinterpret_cast<uintptr_t>(bytes), end = start + run;
    uintptr_t first = (start + page - 1) / page * page, last = end / page * page;
    if (first >= last || madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
      std::memset(bytes, 0, run);
      continue;
    }
    std::memset(bytes, 0, first - start);
    std::memset(reinterpret_cast<void*>(last), 0, end - last);
  }
}

}  // namespace machine
