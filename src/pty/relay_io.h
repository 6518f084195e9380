// The host's two byte streams that must never make it wait: what goes to the shell's
// pseudo-terminal and what goes to the terminal. Bytes are queued and written as far as the
// descriptor takes them now; the rest waits, in order, for the next time it can be written.
// The host stops reading a stream's source only while the queue it feeds is over its bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pty {

// A few megabytes each way: a large paste or a burst of output is kept whole, and a side that
// stops reading for good cannot make the host grow without end.
constexpr size_t ShellInputBound = 4u << 20;
constexpr size_t TerminalOutputBound = 4u << 20;

struct ByteQueue {
  std::string Bytes;
  size_t Start = 0;  // bytes before Start have been written
};

size_t QueuedBytes(const ByteQueue& queue);
void QueueBytes(ByteQueue& queue, std::string_view bytes);
void DropQueued(ByteQueue& queue);

enum class Flush { Empty, Waiting, Gone };
// Writes what the non-blocking descriptor takes now. Empty: all written; Waiting: the rest
// waits for the descriptor; Gone: it can never be written (the reader has gone).
Flush FlushQueue(ByteQueue& queue, int fd);
// Writes bytes behind what is queued: when nothing waits they are written straight from the
// caller's buffer, and only what the descriptor does not take now is queued.
Flush WriteBehindQueue(ByteQueue& queue, int fd, std::string_view bytes);
// Writes all that is queued, waiting at most the given time for the descriptor to take more
// while it keeps taking some; false when bytes were left.
bool DrainQueue(ByteQueue& queue, int fd, int stallMs);

// A descriptor for writing to the terminal on standard output without blocking, opened anew
// so that the non-blocking mode does not reach the terminal's shared open file (the shell that
// started this program reads from it afterwards); standard output itself when that fails.
int OpenTerminalWriter();

// Where the shell's terminal, as its termios now stand, would take a character of the bytes as
// a signal (interrupt, quit, suspend) and drop its pending input with it; npos when none.
size_t SignalCharacterAt(int ptyFd, std::string_view bytes);
// Drops the input the shell's terminal holds and has not yet given to a reader, so that a
// signal character written next is taken at once even when that input had filled it.
void DropPendingShellInput(int ptyFd);

}  // namespace pty
