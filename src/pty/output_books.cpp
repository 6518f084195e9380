#include "pty/output_books.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <system_error>

namespace platform::inline pty {

namespace {

constexpr size_t BehindBound = 262144;  // bytes the books may be behind the terminal
// Bytes gathered before the thread is woken: a wake-up for each read of the shell (a few KB)
// would cost more than keeping them.
constexpr size_t BatchBytes = 32768;

bool BatchReady(const OutputBooks& books) {
  return books.Pending.size() >= BatchBytes || (books.Settling && !books.Pending.empty());
}

// Keeps all that is pending as one batch, on the calling thread; the lock is held on entry and
// on return, not while keeping.
void KeepPending(OutputBooks& books, std::unique_lock<std::mutex>& lock, std::string& batch) {
  batch.clear();
  batch.swap(books.Pending);
  books.Busy = true;
  lock.unlock();
  books.Keep(batch);
  if (batch.capacity() > 65536) std::string().swap(batch);  // a burst's room goes back
  lock.lock();
  books.Busy = false;
  books.Done.notify_all();
}

void KeepBooks(OutputBooks* books) {
  std::string batch;
  std::unique_lock<std::mutex> lock(books->Lock);
  for (;;) {
    books->Wake.wait(lock, [books] { return !books->Busy && BatchReady(*books); });
    KeepPending(*books, lock, batch);
  }
}

}  // namespace

void StartBooks(OutputBooks& books, std::function<void(std::string_view)> keep) {
  books.Keep = std::move(keep);
  books.Started = false;  // without the thread the books are kept as the bytes come
  // The thread takes no signal: they stay the main thread's, which waits on them.
  sigset_t all, before;
  sigfillset(&all);
  if (pthread_sigmask(SIG_BLOCK, &all, &before) != 0) return;
  try {
    // The thread lives as long as the process; it holds no resource an exit must give back.
    std::thread(KeepBooks, &books).detach();
    books.Started = true;
  } catch (const std::system_error&) {
  }
  if (pthread_sigmask(SIG_SETMASK, &before, nullptr) != 0) std::abort();  // cannot fail
}

void HandOn(OutputBooks& books, std::string_view bytes) {
  if (bytes.empty()) return;
  if (!books.Started) {
    if (books.Keep) books.Keep(bytes);
    return;
  }
  std::unique_lock<std::mutex> lock(books.Lock);
  books.Done.wait(lock, [&books] { return books.Pending.size() < BehindBound; });
  books.Pending.append(bytes);
  if (BatchReady(books)) books.Wake.notify_one();
}

void SettleBooks(OutputBooks& books) {
  if (!books.Started) return;
  std::unique_lock<std::mutex> lock(books.Lock);
  if (books.Pending.empty() && !books.Busy) return;
  if (!books.Busy) {
    // The thread is idle and what is pending is less than a batch: kept here, at once, rather
    // than handed to the thread and waited for.
    std::string batch;
    KeepPending(books, lock, batch);
    return;
  }
  books.Settling = true;
  books.Wake.notify_one();
  books.Done.wait(lock, [&books] { return books.Pending.empty() && !books.Busy; });
  books.Settling = false;
}

}  // namespace platform::pty
