// What the resident host gives back while it waits: the heap's free memory, and the pages of
// code of the program and its libraries (the pop-up's code is most of it), which the system
// maps again from the files' cached pages when they next run.
#pragma once

struct pollfd;

namespace pty {

// Has the heap give a burst's room back as it is freed: a large buffer (a queue, a run of output
// held back) is mapped and unmapped on its own, free room at the heap's top above a small bound
// goes back, and every thread allocates from the one heap that a trim at rest gives back whole
// (a thread's heap of its own keeps its top). Else the heap's adaptive bounds grow with the first
// large buffer freed and keep its room for good.
void KeepHeapReturnable();
// Gives that memory back, then waits without end for the descriptors (as poll does).
int PollAfterRelease(pollfd* fds, unsigned long count);

}  // namespace pty
