#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pty {

// The bookkeeping of the shell's output done on a thread of its own (named brixl-books), after
// the bytes have gone on to the terminal: the terminal never waits on it. What the books keep is
// read only once they are settled (see ShellBooks); the thread is stopped and joined when they go.
class OutputBooks {
 public:
  // Bytes gathered before the thread is woken: a wake-up for each read of the shell (a few KB)
  // would cost more than keeping them.
  static constexpr size_t BatchBytes = 65536;

  // keep: runs one batch at a time, on the books' thread or on a settling reader's while it is
  // idle, never two at once.
  explicit OutputBooks(std::function<void(std::string_view)> keep);
  ~OutputBooks();
  OutputBooks(const OutputBooks&) = delete;
  OutputBooks& operator=(const OutputBooks&) = delete;

  // Starts the thread; false when it cannot be started. Until then HandOn keeps at once.
  bool Start();
  // Hands bytes on to be kept; waits while the books are more than a bound behind. The thread
  // is woken once a batch's worth is pending, or by a reader that settles the books.
  void HandOn(std::string_view bytes);
  // Returns once every byte handed on has been kept; what the idle thread has not taken is kept
  // by the caller.
  void Settle();
  // Settles the books and gives back the room the batches took, for books that rest.
  void Release();

 private:
  void Run();
  bool BatchReady() const;
  void KeepPending(std::unique_lock<std::mutex>& lock);

  std::function<void(std::string_view)> keep_;
  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::string pending_;     // handed on, not yet kept
  std::string batch_;       // the batch being kept (while busy_), else the room for the next
  bool busy_ = false;       // a batch is being kept
  bool settling_ = false;   // a reader waits for what is pending, however little
  bool stopping_ = false;   // the books go: the thread ends
  std::thread thread_;
};

}  // namespace pty
