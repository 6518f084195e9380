// The books of the shell's output kept on a thread of their own: once settled they hold every byte
// handed on, in order, however far the thread was behind.
#include "pty/output_books.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace platform::pty {
namespace {

// What the books' thread kept, in the order it kept it; read only once settled.
struct Kept {
  std::string Bytes;
  int Batches = 0;
};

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
    OutputBooks& books = *new OutputBooks;  // its thread outlives the test, as in the host
    Kept kept;
    StartBooks(books, [&kept](std::string_view bytes) {
      kept.Bytes.append(bytes);
      ++kept.Batches;
    });
    ASSERT_TRUE(books.Started);
    std::string expected;
    for (size_t i = 0; i < c.Pieces; ++i) {
      std::string piece(c.PieceBytes, static_cast<char>('a' + i % 26));
      expected += piece;
      HandOn(books, piece);
    }
    SettleBooks(books);
    EXPECT_EQ(kept.Bytes, expected);
    EXPECT_GE(kept.Batches, 1);
    // Settled again with nothing new: nothing more is kept.
    int batches = kept.Batches;
    SettleBooks(books);
    EXPECT_EQ(kept.Batches, batches);
    // More after a settle is kept as well.
    HandOn(books, "tail");
    SettleBooks(books);
    EXPECT_EQ(kept.Bytes, expected + "tail");
  }
}

// The thread wakes for a batch's worth, not for each read's few KB; a settle keeps the rest on
// the settling thread, without a hand-off to the books' thread.
TEST(OutputBooks, AFewBytesWaitForABatchOrASettle) {
  OutputBooks& books = *new OutputBooks;
  std::atomic<size_t> kept{0};
  std::thread::id keptOn;  // of the last batch; read only once settled
  StartBooks(books, [&kept, &keptOn](std::string_view bytes) {
    keptOn = std::this_thread::get_id();
    kept += bytes.size();
  });
  ASSERT_TRUE(books.Started);
  HandOn(books, std::string(4000, 'a'));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(kept.load(), 0u);
  HandOn(books, std::string(40000, 'b'));  // one hand-on: the thread takes the batch whole
  for (int waited = 0; kept.load() == 0 && waited < 5000; waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SettleBooks(books);
  EXPECT_EQ(kept.load(), 44000u);  // one batch, kept without a settle
  EXPECT_NE(keptOn, std::this_thread::get_id());
  HandOn(books, "tail");
  SettleBooks(books);
  EXPECT_EQ(kept.load(), 44004u);
  EXPECT_EQ(keptOn, std::this_thread::get_id());
}

TEST(OutputBooks, WithoutTheThreadBytesAreKeptAtOnce) {
  OutputBooks books;
  std::string kept;
  books.Keep = [&kept](std::string_view bytes) { kept.append(bytes); };
  HandOn(books, "abc");
  EXPECT_EQ(kept, "abc");
  SettleBooks(books);
  EXPECT_EQ(kept, "abc");
}

}  // namespace
}  // namespace platform::pty
