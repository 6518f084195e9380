#include "pty/idle_memory.h"

#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace pty {

namespace {

struct CodeRange {
  unsigned long Start, End;
};
constexpr int MostRanges = 64;

// The ranges of code and constants mapped from files (the program's and its libraries'), found
// before any of them is dropped.
int FindCodeRanges(CodeRange (&ranges)[MostRanges]) {
  // Each mapping of a file that nothing writes and that holds no page of its own (relocated data
  // made read-only afterwards does): its pages, dropped, come back from the file as they were.
  std::ifstream maps("/proc/self/smaps");
  int count = 0;
  unsigned long start = 0, end = 0;
  bool candidate = false;
  for (std::string line; std::getline(maps, line) && count < MostRanges;) {
    unsigned long from = 0, to = 0;
    char perms[8] = "";
    if (std::sscanf(line.c_str(), "%lx-%lx %7s", &from, &to, perms) == 3 && line.find(':') > 8) {
      size_t path = line.find('/');
      start = from;
      end = to;
      candidate = path != std::string::npos && !std::strchr(perms, 'w') && perms[3] == 'p';
      continue;
    }
    if (candidate && line.rfind("Anonymous:", 0) == 0) {
      if (std::atol(line.c_str() + 10) == 0) ranges[count++] = {start, end};
      candidate = false;
    }
  }
  return count;
}

}  // namespace

void KeepHeapReturnable() {
  constexpr int Bound = 131072;  // the heap's own default, held fixed
  mallopt(M_MMAP_THRESHOLD, Bound);
  mallopt(M_TRIM_THRESHOLD, Bound);
  mallopt(M_ARENA_MAX, 1);  // the books' thread allocates from the heap a trim gives back whole
}

int PollAfterRelease(pollfd* fds, unsigned long count) {
  malloc_trim(0);
  CodeRange ranges[MostRanges];
  int found = FindCodeRanges(ranges);
  // Last of all, right before the wait: code run after its range is dropped brings that range's
  // neighbourhood back at once.
  for (int i = 0; i < found; ++i)
    madvise(reinterpret_cast<void*>(ranges[i].Start), ranges[i].End - ranges[i].Start, MADV_DONTNEED);
  return poll(fds, count, -1);
}

}  // namespace pty
