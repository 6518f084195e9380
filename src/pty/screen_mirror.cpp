#include "pty/screen_mirror.h"

#include <vterm.h>

#include <cstdio>
#include <vector>

#include "pty/output_state.h"

namespace pty {

namespace {

int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* mirror = static_cast<ScreenMirror*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: mirror->CursorVisible = value->boolean; break;
    case VTERM_PROP_CURSORBLINK: mirror->CursorBlink = value->boolean; break;
    case VTERM_PROP_CURSORSHAPE: mirror->CursorShape = value->number; break;
    case VTERM_PROP_REVERSE: mirror->ScreenReverse = value->boolean; break;
    default: break;
  }
  return 1;
}

const VTermScreenCallbacks MirrorCallbacks = {
    nullptr, nullptr, nullptr, SetTermProp, nullptr, nullptr, nullptr, nullptr,
};

// Replies to the shell's queries are the real terminal's to give: the mirror's are dropped.
void DropOutput(const char*, size_t, void*) {}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr VTermColor DefaultColour(uint8_t type) {
  VTermColor colour{};
  colour.type = type;
  return colour;
}

// The pen of a cell, or of the shell's current writing: what SGR needs. By default: no
// attributes, the terminal's default colours.
struct Pen {
  bool Bold = false, Italic = false, Blink = false, Reverse = false, Strike = false;
  bool Dim = false, Conceal = false, Overline = false;  // kept as the cell's font
  std::string_view UnderlineStyle, UnderlineColour;      // the same (the record's table)
  int Underline = 0;
  VTermColor Fg = DefaultColour(VTERM_COLOR_DEFAULT_FG);
  VTermColor Bg = DefaultColour(VTERM_COLOR_DEFAULT_BG);
};

bool SameColour(const VTermColor& a, const VTermColor& b) {
  if (a.type != b.type) return false;
  if (VTERM_COLOR_IS_DEFAULT_FG(&a) || VTERM_COLOR_IS_DEFAULT_BG(&a)) return true;
  if (VTERM_COLOR_IS_RGB(&a))
    return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
  return a.indexed.idx == b.indexed.idx;
}

bool SamePen(const Pen& a, const Pen& b) {
  return a.Bold == b.Bold && a.Dim == b.Dim && a.Conceal == b.Conceal &&
         a.Overline == b.Overline && a.UnderlineStyle == b.UnderlineStyle &&
         a.UnderlineColour == b.UnderlineColour && a.Italic == b.Italic && a.Blink == b.Blink &&
         a.Reverse == b.Reverse && a.Strike == b.Strike && a.Underline == b.Underline &&
         SameColour(a.Fg, b.Fg) && SameColour(a.Bg, b.Bg);
}

void AppendColour(std::string& sgr, const VTermColor& colour, bool foreground) {
  char text[32];
  if ((foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) ||
      (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour))) {
    return;  // 0 in the SGR already gave the defaults
  }
  if (VTERM_COLOR_IS_RGB(&colour)) {
    std::snprintf(text, sizeof text, ";%d;2;%d;%d;%d", foreground ? 38 : 48, colour.rgb.red,
                  colour.rgb.green, colour.rgb.blue);
  } else {
    int index = colour.indexed.idx;
    // The first sixteen in their ANSI forms, so the terminal's own palette shows them as before.
    if (index < 8)
      std::snprintf(text, sizeof text, ";%d", (foreground ? 30 : 40) + index);
    else if (index < 16)
      std::snprintf(text, sizeof text, ";%d", (foreground ? 90 : 100) + index - 8);
    else
      std::snprintf(text, sizeof text, ";%d;5;%d", foreground ? 38 : 48, index);
  }
  sgr += text;
}

std::string PenSgr(const Pen& pen) {
  std::string sgr = "\x1b[0";
  if (pen.Bold) sgr += ";1";
  if (pen.Dim) sgr += ";2";
  if (pen.Italic) sgr += ";3";
  if (pen.Underline == VTERM_UNDERLINE_SINGLE && !pen.UnderlineStyle.empty()) sgr += ";" + std::string(pen.UnderlineStyle);
  else if (pen.Underline == VTERM_UNDERLINE_DOUBLE) sgr += ";21";
  else if (pen.Underline == VTERM_UNDERLINE_CURLY) sgr += ";4:3";
  else if (pen.Underline) sgr += ";4";
  if (pen.Blink) sgr += ";5";
  if (pen.Reverse) sgr += ";7";
  if (pen.Conceal) sgr += ";8";
  if (pen.Strike) sgr += ";9";
  if (pen.Overline) sgr += ";53";
  AppendColour(sgr, pen.Fg, true);
  AppendColour(sgr, pen.Bg, false);
  if (!pen.UnderlineColour.empty()) sgr += ";" + std::string(pen.UnderlineColour);
  return sgr + "m";
}

// The looks the output record gave the mirror as a font, from the record's table.
void SetFontLooks(Pen& pen, int font, const MirrorFonts* fonts) {
  if (fonts == nullptr || font <= 0 || static_cast<size_t>(font) >= fonts->Looks.size()) return;
  const MirrorLooks& looks = fonts->Looks[static_cast<size_t>(font)];
  pen.Dim = looks.Dim;
  pen.Conceal = looks.Conceal;
  pen.Overline = looks.Overline;
  pen.UnderlineStyle = looks.Underline;
  pen.UnderlineColour = looks.UnderlineColour;
}

// libvterm shows a cell of a reversed screen (DECSCNM) reversed; the cell's own attribute is
// the other way round.
Pen PenOfCell(const VTermScreenCell& cell, bool screenReverse, const MirrorFonts* fonts) {
  Pen pen;
  pen.Bold = cell.attrs.bold;
  pen.Italic = cell.attrs.italic;
  pen.Blink = cell.attrs.blink;
  pen.Reverse = (cell.attrs.reverse != 0) != screenReverse;
  pen.Strike = cell.attrs.strike;
  pen.Underline = cell.attrs.underline;
  SetFontLooks(pen, cell.attrs.font, fonts);
  pen.Fg = cell.fg;
  pen.Bg = cell.bg;
  return pen;
}

Pen CurrentPen(VTermState* state, const MirrorFonts* fonts) {
  Pen pen;
  VTermValue value;
  if (vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value)) pen.Bold = value.boolean;
  if (vterm_state_get_penattr(state, VTERM_ATTR_ITALIC, &value)) pen.Italic = value.boolean;
  if (vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value)) pen.Blink = value.boolean;
  if (vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value)) pen.Reverse = value.boolean;
  if (vterm_state_get_penattr(state, VTERM_ATTR_STRIKE, &value)) pen.Strike = value.boolean;
  if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value)) pen.Underline = value.number;
  if (vterm_state_get_penattr(state, VTERM_ATTR_FONT, &value)) SetFontLooks(pen, value.number, fonts);
  if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value)) pen.Fg = value.color;
  if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value)) pen.Bg = value.color;
  return pen;
}

// libvterm writes through a null pointer when a wide character comes on a screen one column
// wide: the mirror of such a terminal is two columns wide.
int MirrorColumns(int columns) { return columns < 2 ? 2 : columns; }

// What the repaints read the mirror's cells with.
struct CellSource {
  VTermScreen* Screen;
  bool Reverse;
  const MirrorFonts* Fonts;
  int Columns;
};

bool CellAt(const CellSource& s, int row, int column, VTermScreenCell& cell) {
  return vterm_screen_get_cell(s.Screen, VTermPos{row, column}, &cell) != 0;
}

// One past the row's last cell from column `from` on that shows something (a character, or a
// pen other than the plain one): the blank rest is erased, as the terminal had it, rather than
// written over with blanks.
int ShownEnd(const CellSource& s, int row, int from) {
  const Pen plain;
  int end = s.Columns;
  for (; end > from; --end) {
    VTermScreenCell cell;
    if (!CellAt(s, row, end - 1, cell)) break;
    bool blank = cell.chars[0] == 0 || (cell.chars[0] == ' ' && cell.chars[1] == 0);
    if (!blank || !SamePen(PenOfCell(cell, s.Reverse, s.Fonts), plain)) break;
  }
  return end;
}

// The cell's characters, a blank for none.
void AppendCellChars(std::string& out, const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) {
    out.push_back(' ');
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(out, cell.chars[i]);
}

// The cell's pen where it differs from the one written, then its characters.
void AppendCell(std::string& out, const CellSource& s, const VTermScreenCell& cell, Pen& written) {
  Pen pen = PenOfCell(cell, s.Reverse, s.Fonts);
  if (!SamePen(pen, written)) {
    out += PenSgr(pen);
    written = pen;
  }
  AppendCellChars(out, cell);
}

// The row's cells from column to end, then the rest of the row erased in the plain pen where
// end falls short of the row's end.
void AppendCells(std::string& out, const CellSource& s, int row, int column, int end, Pen& written) {
  VTermScreenCell cell;
  while (column < end && CellAt(s, row, column, cell)) {
    AppendCell(out, s, cell, written);
    column += cell.width > 1 ? cell.width : 1;
  }
  if (end < s.Columns) {
    const Pen plain;
    if (!SamePen(written, plain)) {
      out += PenSgr(plain);
      written = plain;
    }
    out += "\x1b[K";
  }
}

}  // namespace

ScreenMirror::ScreenMirror(int rows, int columns)
    : rows_(rows), columns_(MirrorColumns(columns)) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, DropOutput, nullptr);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &MirrorCallbacks, this);
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
  vterm_screen_reset(screen_, 1);
  // libvterm loops for ever on a repeat (Esc [ b) that comes before any character was printed,
  // so a program in the shell could freeze the host: it is given a blank to repeat, then reset.
  vterm_input_write(vterm_, " ", 1);
  vterm_screen_reset(screen_, 1);
  condenser_.Rows = rows;
}

ScreenMirror::~ScreenMirror() { vterm_free(vterm_); }

namespace {

// libvterm takes a write's text onto its stack, a few bytes for each byte written: a write is
// kept to this size, cut after a control where there is one near (where libvterm's text ends
// anyway), else between two ASCII bytes.
constexpr size_t WriteBound = 16384;

size_t CutPoint(std::string_view bytes) {
  for (size_t at = WriteBound; at > WriteBound - 4096; --at)
    if (static_cast<unsigned char>(bytes[at - 1]) < 0x20) return at;
  for (size_t at = WriteBound; at > WriteBound / 2; --at)
    if (static_cast<unsigned char>(bytes[at - 1]) < 0x80 && static_cast<unsigned char>(bytes[at]) < 0x80)
      return at;
  return WriteBound;
}

}  // namespace

namespace {

// The bytes at the end that begin a UTF-8 character and do not complete it (at most three).
size_t IncompleteUtf8(std::string_view bytes) {
  size_t n = bytes.size();
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    auto ch = static_cast<unsigned char>(bytes[n - back]);
    if ((ch & 0xC0) == 0x80) continue;
    size_t length = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

// What goes to libvterm, through the guard, which sees every byte libvterm takes and nothing
// else. libvterm drops a UTF-8 character that one write begins and the next completes: the bytes
// of one left incomplete at the end go on with the next write.
void ScreenMirror::Write(std::string_view output) const {
  output = GuardMirrorInput(guard_, output, guarded_);
  // Made before libvterm takes the mode; once made, libvterm keeps it.
  if (guard_.AlternateAsked) vterm_screen_enable_altscreen(screen_, 1);
  std::string joined;
  if (!heldUtf8_.empty()) {
    joined = heldUtf8_ + std::string(output);
    heldUtf8_.clear();
    output = joined;
  }
  size_t incomplete = IncompleteUtf8(output);
  if (incomplete > 0) {
    heldUtf8_.assign(output.substr(output.size() - incomplete));
    output.remove_suffix(incomplete);
  }
  WriteWhole(output);
}

void ScreenMirror::WriteWhole(std::string_view bytes) const {
  fed_ += bytes.size();
  while (bytes.size() > WriteBound) {
    size_t cut = CutPoint(bytes);
    vterm_input_write(vterm_, bytes.data(), cut);
    bytes.remove_prefix(cut);
  }
  if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
}

// The condenser reads the output before the guard does: lines it drops never reach the guard,
// whose state at a line end is the same whether or not the lines before it came.
void ScreenMirror::Feed(std::string_view output) {
  if (!Condense) {
    Write(output);
    return;
  }
  CondenseOutput(condenser_, output, feed_);
  if (!feed_.empty()) Write(feed_);
  feed_.clear();
  // A burst's room goes back: what one batch needs is kept.
  if (feed_.capacity() > 65536) std::string().swap(feed_);
  if (guarded_.capacity() > 65536) std::string().swap(guarded_);
}

void ScreenMirror::Settle() const {
  FlushCondensed(condenser_, feed_);
  if (!feed_.empty()) {
    Write(feed_);
    feed_.clear();
  }
  // What a burst of output needed goes back once the screen is up to date.
  if (feed_.capacity() > 65536) std::string().swap(feed_);
  vterm_screen_flush_damage(screen_);
}

void ScreenMirror::Rest() {
  Settle();
  std::string().swap(feed_);
  std::string().swap(guarded_);
  ReleaseCondenserRoom(condenser_);
}

size_t ScreenMirror::Fed() const {
  Settle();
  return fed_;
}

void ScreenMirror::Resize(int rows, int columns) {
  if (rows < 1 || columns < 1) return;
  columns = MirrorColumns(columns);
  if (rows == rows_ && columns == columns_) return;
  Settle();
  condenser_.Rows = rows;
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  // libvterm keeps the scrolling region of the old size, and moves the cursor above the screen
  // when it shrinks away rows of text below the cursor; either makes it write outside its rows
  // at the next character or line feed (found by fuzzing). As tmux does on a resize, the region
  // becomes the whole screen; the cursor stays where it is, inside the screen. The reset goes
  // through the guard like the output, so that the guard knows where libvterm's parser stands
  // when the output broke off inside a sequence (libvterm crashes on a UTF-8 C1 control it would
  // otherwise take for text).
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  int row = cursor.row < 0 ? 0 : (cursor.row >= rows ? rows - 1 : cursor.row);
  int column = cursor.col < 0 ? 0 : (cursor.col >= columns ? columns - 1 : cursor.col);
  char reset[48];
  int length = std::snprintf(reset, sizeof reset, "\x1b[r\x1b[%d;%dH", row + 1, column + 1);
  if (length > 0) Feed(std::string_view(reset, static_cast<size_t>(length)));
  Settle();
}

std::string ScreenMirror::RepaintBytes() const {
  Settle();
  std::string out = RepaintCellBytes();
  VTermState* state = vterm_obtain_state(vterm_);
  out += PenSgr(CurrentPen(state, fonts_));
  VTermPos cursor;
  vterm_state_get_cursorpos(state, &cursor);
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", cursor.row + 1, cursor.col + 1);
  out += move;
  // A shape the shell never set stays the terminal's own.
  if (CursorShape != 0) {
    int base = CursorShape == VTERM_PROP_CURSORSHAPE_UNDERLINE ? 3
               : CursorShape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? 5
                                                               : 1;
    std::snprintf(move, sizeof move, "\x1b[%d q", base + (CursorBlink ? 0 : 1));
    out += move;
  }
  if (CursorVisible) out += "\x1b[?25h";
  return out;
}

std::string ScreenMirror::LastCellBytes(int row, int column) const {
  Settle();
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) return {};
  if (column + (cell.width > 1 ? cell.width : 1) != columns_) return {};
  std::string out = PenSgr(PenOfCell(cell, ScreenReverse, fonts_));
  AppendCellChars(out, cell);
  return out;
}

std::string ScreenMirror::RepaintCellBytes() const {
  Settle();
  const CellSource source{screen_, ScreenReverse, fonts_, columns_};
  std::string out = "\x1b[?25l";
  Pen written;
  out += PenSgr(written);
  char move[32];
  for (int row = 0; row < rows_; ++row) {
    std::snprintf(move, sizeof move, "\x1b[%d;1H", row + 1);
    out += move;
    AppendCells(out, source, row, 0, ShownEnd(source, row, 0), written);
  }
  return out;
}

std::string ScreenMirror::CellBytesAround(int height, int width) const {
  Settle();
  const CellSource source{screen_, ScreenReverse, fonts_, columns_};
  std::string out;
  Pen written;
  char move[32];
  for (int row = 0; row < rows_; ++row) {
    int from = row < height ? width : 0;
    if (from >= columns_) continue;
    if (out.empty()) out = PenSgr(Pen{});
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, from + 1);
    out += move;
    int end = ShownEnd(source, row, from);
    int column = from;
    // The right half of a wide character the corner cuts: a blank in its colours.
    VTermScreenCell cell;
    if (from > 0 && end > from && CellAt(source, row, from - 1, cell) && cell.width > 1) {
      cell.chars[0] = 0;
      AppendCell(out, source, cell, written);
      column = from - 1 + cell.width;
    }
    AppendCells(out, source, row, column, end, written);
  }
  return out;
}

std::string ScreenMirror::RowText(int row) const {
  Settle();
  std::string text;
  for (int column = 0; column < columns_;) {
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) break;
    if (cell.chars[0] == 0) text.push_back(' ');
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
      AppendUtf8(text, cell.chars[i]);
    column += cell.width > 1 ? cell.width : 1;
  }
  return text;
}

void ScreenMirror::Cursor(int& row, int& column, bool& visible) const {
  Settle();
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  row = cursor.row;
  column = cursor.col;
  visible = CursorVisible;
}

}  // namespace pty
