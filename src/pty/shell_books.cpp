#include "pty/shell_books.h"

namespace pty {

ShellBooks::ShellBooks(int rows, int columns)
    : mirror_(std::make_unique<ScreenMirror>(rows, columns)),
      books_([this](std::string_view output) { Keep(output); }) {
  ResizeOutput(record_, rows, columns);
  mirror_->UseFonts(record_.Fonts);
}

// What the record of the shell's modes and the mirror make of output already on its way.
void ShellBooks::Keep(std::string_view output) {
  TrackOutput(record_, output, marked_);
  mirror_->Feed(marked_.empty() ? output : std::string_view(marked_));
  if (marked_.capacity() > 65536) std::string().swap(marked_);
}

}  // namespace pty
