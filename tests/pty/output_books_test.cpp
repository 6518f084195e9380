// The books of the shell's output kept on a thread of their own: once settled they hold every byte
// handed on, in order, however far the thread was behind; the thread wakes for a batch, is named,
// and is gone once the books are; the record and the mirror are read only settled.
#include "pty/output_books.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pty/shell_books.h"

namespace pty {
namespace {

// What the books' thread kept, in the order it kept it; read only once settled.
struct Kept {
  std::string Bytes;
  std::vector<size_t> Batches;
  std::thread::id LastOn;
  std::atomic<size_t> Total{0};  // may be polled before a settle
};

std::function<void(std::string_view)> Into(Kept& kept) {
  return [&kept](std::string_view bytes) {
    kept.Bytes.append(bytes);
    kept.Batches.push_back(bytes.size());
    kept.LastOn = std::this_thread::get_id();
    kept.Total += bytes.size();
  };
}

TEST(OutputBooks, SettledBooksHoldEveryByteHandedOnInOrder) {
  struct Case {
    const char* Name;
    size_t Pieces, PieceBytes;
  };
  const Case cases[] = {
      {"one small piece", 1, 10},
      {"many small pieces", 5000, 7},
      {"pieces above the bound the books may be behind", 40, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Kept kept;
    OutputBooks books(Into(kept));
    ASSERT_TRUE(books.Start());
    std::string expected;
    for (size_t i = 0; i < c.Pieces; ++i) {
      std::string piece(c.PieceBytes, static_cast<char>('a' + i % 26));
      expected += piece;
      books.HandOn(piece);
    }
    books.Settle();
    EXPECT_EQ(kept.Bytes, expected);
    EXPECT_GE(kept.Batches.size(), 1u);
    // Settled again with nothing new: nothing more is kept.
    size_t batches = kept.Batches.size();
    books.Settle();
    EXPECT_EQ(kept.Batches.size(), batches);
    // More after a settle is kept as well.
    books.HandOn("tail");
    books.Settle();
    EXPECT_EQ(kept.Bytes, expected + "tail");
  }
}

// The thread wakes for a batch's worth, not for each read's few KB: a few bytes wait, and the
// thread's first batch holds them with the bytes that made the batch (the marker that it did not
// wake before). A settle keeps the rest on the settling thread, without a hand-off.
TEST(OutputBooks, AFewBytesWaitForABatchOrASettle) {
  Kept kept;
  OutputBooks books(Into(kept));
  ASSERT_TRUE(books.Start());
  const size_t batch = OutputBooks::BatchBytes + 4000;
  books.HandOn(std::string(4000, 'a'));
  books.HandOn(std::string(batch - 4000, 'b'));  // one hand-on: the thread takes the batch whole
  for (int waited = 0; kept.Total.load() == 0 && waited < 5000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the thread's batch is the marker
  books.Settle();
  ASSERT_EQ(kept.Batches, std::vector<size_t>{batch});
  EXPECT_NE(kept.LastOn, std::this_thread::get_id());
  books.HandOn("tail");
  books.Settle();
  EXPECT_EQ(kept.Batches, (std::vector<size_t>{batch, 4}));
  EXPECT_EQ(kept.LastOn, std::this_thread::get_id());
}

TEST(OutputBooks, WithoutTheThreadBytesAreKeptAtOnce) {
  Kept kept;
  OutputBooks books(Into(kept));
  books.HandOn("abc");
  EXPECT_EQ(kept.Bytes, "abc");
  books.Settle();
  EXPECT_EQ(kept.Bytes, "abc");
}

// The names of this process's threads.
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return names;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name)) names.push_back(name);
  }
  closedir(tasks);
  return names;
}

int CountOf(const std::vector<std::string>& names, const std::string& name) {
  int count = 0;
  for (const std::string& each : names) count += each == name;
  return count;
}

TEST(OutputBooks, TheThreadIsNamedAndJoinedWhenTheBooksGo) {
  int before = CountOf(ThreadNames(), "brixl-books");
  {
    Kept kept;
    OutputBooks books(Into(kept));
    ASSERT_TRUE(books.Start());
    books.HandOn(std::string(40000, 'x'));  // the thread busy as the books go
    // The thread names itself as it starts: its name is waited for.
    for (int waited = 0; CountOf(ThreadNames(), "brixl-books") == before && waited < 5000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(CountOf(ThreadNames(), "brixl-books"), before + 1);
  }
  // Joined: the thread has ended by the time the books are gone.
  EXPECT_EQ(CountOf(ThreadNames(), "brixl-books"), before);
}

// The record and the mirror, through the books: a reader sees every byte handed on, however
// much the thread is behind.
TEST(ShellBooks, ReadersSeeEveryByteHandedOn) {
  ShellBooks books(25, 80);
  ASSERT_TRUE(books.Start());
  std::string output;
  for (int line = 0; line < 2000; ++line) output += "line " + std::to_string(line) + "\r\n";
  output += "\x1b[?1049h\x1b[H\x1b[2 qlast";
  books.HandOn(output);
  books.Read([](const OutputState& record, const ScreenMirror& mirror) {
    EXPECT_TRUE(record.AlternateScreen);
    EXPECT_TRUE(record.CursorShapeSet);
    EXPECT_EQ(record.Column, 4);
    EXPECT_EQ(mirror.RowText(0).substr(0, 4), "last");
  });
  auto unfinished = [](const OutputState& record, const ScreenMirror&) { return UnfinishedBytes(record); };
  EXPECT_EQ(books.Read(unfinished), "");
  books.HandOn("\x1b]0;op");
  books.HandOn("en");
  EXPECT_EQ(books.Read(unfinished), "\x1b]0;open");
}

}  // namespace
}  // namespace pty
