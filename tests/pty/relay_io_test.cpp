// The host's queued streams: bytes a descriptor does not take now wait in order and go out when
// it takes more; a signal character is found where the shell's terminal would take it as one;
// the input the shell's terminal holds unread can be dropped so that a signal gets through.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "pty/relay_io.h"

namespace {

std::string Drain(int fd) {
  std::string got;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  return got;
}

std::string Pattern(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + (i * 7 + i / 251) % 26));
  return text;
}

}  // namespace

TEST(ByteQueue, WhatTheDescriptorDoesNotTakeWaitsInOrder) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
  pty::ByteQueue queue;
  std::string sent = Pattern(1 << 20);  // far more than a pipe holds
  pty::QueueBytes(queue, sent.substr(0, 300000));
  EXPECT_EQ(pty::FlushQueue(queue, pipeFds[1]), pty::Flush::Waiting);
  EXPECT_GT(pty::QueuedBytes(queue), 0u);
  pty::QueueBytes(queue, sent.substr(300000));
  std::string received;
  for (int round = 0; round < 1000 && pty::QueuedBytes(queue) > 0; ++round) {
    received += Drain(pipeFds[0]);
    pty::FlushQueue(queue, pipeFds[1]);
  }
  received += Drain(pipeFds[0]);
  EXPECT_EQ(pty::QueuedBytes(queue), 0u);
  EXPECT_TRUE(received == sent);
  // Emptied, the queue gives the room the megabyte needed back.
  EXPECT_LE(queue.Bytes.capacity(), 65536u);
  // The reader gone: the queue can never be written.
  signal(SIGPIPE, SIG_IGN);
  close(pipeFds[0]);
  pty::QueueBytes(queue, "more");
  EXPECT_EQ(pty::FlushQueue(queue, pipeFds[1]), pty::Flush::Gone);
  close(pipeFds[1]);
}

TEST(ByteQueue, DroppedBytesAreGoneAndTheQueueGoesOn) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
  pty::ByteQueue queue;
  pty::QueueBytes(queue, "typed ahead");
  pty::DropQueued(queue);
  pty::QueueBytes(queue, "\x03");
  EXPECT_EQ(pty::FlushQueue(queue, pipeFds[1]), pty::Flush::Empty);
  EXPECT_EQ(Drain(pipeFds[0]), "\x03");
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// The characters the shell's terminal takes as signals, as its modes stand.
TEST(ShellSignals, FoundOnlyWhileTheTerminalGeneratesSignals) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  modes.c_lflag |= ISIG;
  modes.c_lflag &= static_cast<tcflag_t>(~NOFLSH);
  modes.c_cc[VINTR] = 0x03;
  modes.c_cc[VQUIT] = 0x1C;
  modes.c_cc[VSUSP] = 0x1A;
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  struct Case {
    std::string Bytes;
    size_t At;
  } cases[] = {
      {"plain text", std::string::npos}, {"ab\x03" "cd", 2},   {"\x1c", 0},
      {"x\x1a", 1},                      {"\x1b[A\x03\x03", 3}, {"", std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(pty::SignalCharacterAt(master, c.Bytes), c.At);
  // Another interrupt character, and none while signals are off or input is not flushed.
  modes.c_cc[VINTR] = 'q';
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  EXPECT_EQ(pty::SignalCharacterAt(master, "a\x03q"), 2u);
  modes.c_lflag |= NOFLSH;
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  EXPECT_EQ(pty::SignalCharacterAt(master, "q"), std::string::npos);
  modes.c_lflag &= static_cast<tcflag_t>(~(NOFLSH | ISIG));
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  EXPECT_EQ(pty::SignalCharacterAt(master, "q\x1c"), std::string::npos);
  close(master);
  close(slave);
}

// A program that reads nothing and whose terminal's input is full: once that input is dropped,
// an interrupt written after it ends the program at once.
TEST(ShellSignals, AnInterruptGetsThroughAFullInputOnceItIsDropped) {
  // The child says on a pipe when it has set up its signals.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    signal(SIGINT, SIG_DFL);
    if (write(ready[1], "r", 1) != 1) _exit(2);
    close(ready[1]);
    sleep(30);
    _exit(0);
  }
  close(ready[1]);
  char mark = 0;
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  close(ready[0]);
  ASSERT_EQ(fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK), 0);
  std::string line = std::string(99, 'x') + "\n";
  size_t written = 0;
  for (int i = 0; i < 100000; ++i) {
    ssize_t put = write(master, line.data(), line.size());
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
  ASSERT_GT(written, 4096u);  // the terminal's input is full
  pty::DropPendingShellInput(master);
  ASSERT_EQ(write(master, "\x03", 1), 1);
  // Not interrupted, the child would end by itself after its sleep, with status 0.
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  close(master);
}
