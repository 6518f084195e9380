#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform::inline pty {

// The bookkeeping of the shell's output (the record of its modes, the mirror) done on a thread
// of its own, after the bytes have gone on to the terminal: the terminal never waits on it.
// Whoever reads the record or the mirror settles the books first.
struct OutputBooks {
  // Run one batch at a time: on the books' thread, or on a settling reader's while it is idle.
  std::function<void(std::string_view)> Keep;
  std::mutex Lock;
  std::condition_variable Wake, Done;
  std::string Pending;  // handed on, not yet kept
  bool Busy = false;    // a batch is being kept
  bool Settling = false;  // a reader waits for what is pending, however little
  bool Started = false;
};

// Starts the thread. Before it, and after a failure to start it, HandOn keeps at once.
void StartBooks(OutputBooks& books, std::function<void(std::string_view)> keep);
// Hands bytes on to be kept; waits while the books are more than a bound behind. The thread
// is woken once a batch's worth is pending, or by a reader that settles the books.
void HandOn(OutputBooks& books, std::string_view bytes);
// Returns once every byte handed on has been kept; what the idle thread has not taken is kept by
// the caller.
void SettleBooks(OutputBooks& books);

}  // namespace platform::pty
