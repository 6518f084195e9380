// The screen mirror: a libvterm screen fed with everything the hosted shell writes, so that the
// shell's screen can be drawn again exactly after a pop-up has covered it (characters, colours,
// attributes, wide characters, the cursor's place, shape and visibility, and the pen the shell
// writes with).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pty/mirror_guard.h"
#include "pty/output_condenser.h"
#include "pty/output_state.h"

struct VTerm;
struct VTermScreen;

namespace pty {

class ScreenMirror {
 public:
  ScreenMirror(int rows, int columns);
  ~ScreenMirror();
  ScreenMirror(const ScreenMirror&) = delete;
  ScreenMirror& operator=(const ScreenMirror&) = delete;

  // Takes the shell's output. What cannot be left on the screen is not fed to libvterm (see the
  // condenser); the screen is brought up to date whenever it is read.
  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  // Brings the screen up to date and gives back the room a burst of output took, for a host
  // that rests: nothing stays held back while nothing comes.
  void Rest();
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // The bytes that draw the mirrored screen on a terminal of the same size over whatever it
  // shows, and leave the cursor and the pen as the shell left them.
  std::string RepaintBytes() const;
  // The same without the cursor and the pen: the cells only, the cursor left hidden.
  std::string RepaintCellBytes() const;
  // The bytes that write one cell again (its pen, then its character; a blank when empty),
  // when that cell ends at the row's last column; else none.
  std::string LastCellBytes(int row, int column) const;
  // The bytes that draw the cells outside the screen's top-left height x width corner (right of
  // it in its rows, and every row below it) over whatever the terminal shows there, from the
  // plain pen; the cursor is left where the writing ends. A wide character the corner's edge
  // cuts in two shows its half outside as a blank in its pen.
  std::string CellBytesAround(int height, int width) const;

  // The record's table of the looks its fonts stand for (none: fonts stand for nothing).
  void UseFonts(const MirrorFonts& fonts) { fonts_ = &fonts; }

  // For tests: the text of a row (UTF-8, trailing blanks kept) and the cursor.
  std::string RowText(int row) const;
  void Cursor(int& row, int& column, bool& visible) const;

  // Whether the output is condensed (the tests compare with and without), and the bytes
  // libvterm has taken.
  bool Condense = true;
  size_t Fed() const;

  // Set by libvterm's callbacks.
  bool CursorVisible = true;
  bool CursorBlink = true;
  int CursorShape = 0;  // 0: never set by the shell (the terminal's own shape)
  bool ScreenReverse = false;  // the whole screen shown reversed (DECSCNM)

 private:
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_, columns_;
  const MirrorFonts* fonts_ = nullptr;
  // Feeds libvterm what the condenser holds back.
  void Settle() const;
  void Write(std::string_view bytes) const;
  void WriteWhole(std::string_view bytes) const;
  mutable std::string heldUtf8_;  // a UTF-8 character's first bytes, for the next write
  mutable OutputCondenser condenser_;
  mutable MirrorGuard guard_;
  mutable std::string guarded_;
  mutable std::string feed_;
  mutable size_t fed_ = 0;
};

}  // namespace pty
