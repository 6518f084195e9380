#include "pty/output_books.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <system_error>

namespace pty {

namespace {

constexpr size_t BehindBound = 262144;  // bytes the books may be behind the terminal

}  // namespace

OutputBooks::OutputBooks(std::function<void(std::string_view)> keep) : keep_(std::move(keep)) {}

OutputBooks::~OutputBooks() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool OutputBooks::BatchReady() const {
  return pending_.size() >= BatchBytes || (settling_ && !pending_.empty());
}

// Keeps all that is pending as one batch, on the calling thread; the lock is held on entry and
// on return, not while keeping. The batch is kept in the room of the one before, and what is
// handed on meanwhile is gathered in the room of the one before that: while output streams, no
// batch takes room of its own (see Release).
void OutputBooks::KeepPending(std::unique_lock<std::mutex>& lock) {
  batch_.clear();
  batch_.swap(pending_);
  busy_ = true;
  lock.unlock();
  keep_(batch_);
  lock.lock();
  busy_ = false;
  done_.notify_all();
}

void OutputBooks::Run() {
  pthread_setname_np(pthread_self(), "brixl-books");  // a name for ps and gdb; may fail harmlessly
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || (!busy_ && BatchReady()); });
    if (stopping_) return;
    KeepPending(lock);
  }
}

bool OutputBooks::Start() {
  if (thread_.joinable()) return true;
  // The thread takes no signal: they stay the main thread's, which waits on them.
  sigset_t all, before;
  sigfillset(&all);
  if (pthread_sigmask(SIG_BLOCK, &all, &before) != 0) return false;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
  }
  if (pthread_sigmask(SIG_SETMASK, &before, nullptr) != 0) std::abort();  // cannot fail
  return thread_.joinable();
}

void OutputBooks::HandOn(std::string_view bytes) {
  if (bytes.empty()) return;
  if (!thread_.joinable()) {
    keep_(bytes);  // without the thread the books are kept as the bytes come
    return;
  }
  std::unique_lock<std::mutex> lock(lock_);
  done_.wait(lock, [this] { return pending_.size() < BehindBound; });
  if (pending_.capacity() < BatchBytes) pending_.reserve(BatchBytes + bytes.size());
  pending_.append(bytes);
  if (BatchReady()) wake_.notify_one();
}

void OutputBooks::Settle() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(lock_);
  if (pending_.empty() && !busy_) return;
  if (!busy_) {
    // The thread is idle and what is pending is less than a batch: kept here, at once, rather
    // than handed to the thread and waited for.
    KeepPending(lock);
    return;
  }
  settling_ = true;
  wake_.notify_one();
  done_.wait(lock, [this] { return pending_.empty() && !busy_; });
  settling_ = false;
}

void OutputBooks::Release() {
  Settle();
  std::lock_guard<std::mutex> guard(lock_);
  if (busy_ || !pending_.empty()) return;  // bytes came meanwhile: the room is still in use
  std::string().swap(pending_);
  std::string().swap(batch_);
}

}  // namespace pty
