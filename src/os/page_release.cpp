#include "os/page_release.h"

#include <sys/mman.h>
#include <unistd.h>

namespace os {

void ReleasePages(std::span<uint8_t> bytes) {
  if (bytes.empty()) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t start = reinterpret_cast<uintptr_t>(bytes.data());
  uintptr_t first = (start + page - 1) / page * page, last = (start + bytes.size()) / page * page;
  // Heap memory is private and anonymous: dropped pages read as zero again. A refusal leaves
  // the pages as they were, which is as good.
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace os
