// The books of the shell's output: the record of the terminal state its programs set and the
// screen mirror, kept on the books' thread from every byte the shell wrote. They are reachable
// only through Read and Change, which settle the books first, so that no reader sees them while
// a batch is being kept or before the bytes already on the terminal are in them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "pty/output_books.h"
#include "pty/output_state.h"
#include "pty/screen_mirror.h"

namespace pty {

class ShellBooks {
 public:
  ShellBooks(int rows, int columns);
  ShellBooks(const ShellBooks&) = delete;
  ShellBooks& operator=(const ShellBooks&) = delete;

  // Starts the books' thread (false: none, the bytes are kept as they come).
  bool Start() { return books_.Start(); }
  // Bytes the shell wrote, already on their way to the terminal.
  void HandOn(std::string_view output) { books_.HandOn(output); }

  // The host rests: the books are settled and the mirror holds nothing back, so that the room
  // a burst took goes back.
  void Rest() {
    books_.Release();
    mirror_->Rest();
    std::string().swap(marked_);
  }
  // Calls read with the record and the mirror once every byte handed on is in them.
  template <class Reader>
  decltype(auto) Read(Reader&& read) {
    books_.Settle();
    return std::forward<Reader>(read)(std::as_const(record_), std::as_const(*mirror_));
  }
  // The same for what changes them (a resize, a string ended for a pop-up).
  template <class Changer>
  decltype(auto) Change(Changer&& change) {
    books_.Settle();
    return std::forward<Changer>(change)(record_, *mirror_);
  }

 private:
  void Keep(std::string_view output);

  OutputState record_;
  std::unique_ptr<ScreenMirror> mirror_;
  std::string marked_;  // a batch's bytes for the mirror, used only while that batch is kept
  OutputBooks books_;   // last: its thread is joined before the rest goes
};

}  // namespace pty
