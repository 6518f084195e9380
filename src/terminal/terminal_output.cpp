// The renderer: attribute looks, SGR changes, cursor movement and the walk over changed cells.
#include "terminal/terminal_output.h"

#include <cstdio>
#include <cstring>

#include "terminal/ansi_colours.h"
#include "terminal/cp437.h"
#include "terminal/frame_scroll.h"

namespace terminal {

static_assert(sizeof(Cell) == 2, "rows of cells are compared as bytes");

namespace {

// What an attribute looks like on the terminal: the flags and the two colour parameters
// ("" when the colour is the terminal's default, as in monochrome).
struct Look {
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  char Fg[20] = "";
  char Bg[20] = "";
};

bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The nearest 256-colour entry of each PC colour, found once at compile time.
constexpr auto Nearest256OfPc = [] {
  struct Table {
    int Index[16];
  } table{};
  for (int colour = 0; colour < 16; ++colour) table.Index[colour] = Nearest256(VgaPalette[colour]);
  return table;
}();

// A PC colour in 24-bit colour (the VGA's own), or as the nearest of 256.
void SetRgbColour(char (&param)[20], bool foreground, int pcColour, ColourSupport colours) {
  int base = foreground ? 38 : 48;
  if (colours == ColourSupport::TrueColour) {
    Rgb c = VgaPalette[pcColour];
    std::snprintf(param, sizeof param, "%d;2;%d;%d;%d", base, c.R, c.G, c.B);
  } else {
    std::snprintf(param, sizeof param, "%d;5;%d", base, Nearest256OfPc.Index[pcColour]);
  }
}

Look LookOf(uint8_t attr, const TerminalCaps& caps) {
  Look look;
  int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  look.Blink = (attr & 0x80) != 0;
  switch (caps.Colours) {
    case ColourSupport::Monochrome:
      look.Bold = (foreground & 0x08) != 0;
      look.Reverse = background != 0;
      break;
    case ColourSupport::Ansi16:
    case ColourSupport::Ansi8: {
      // The foreground that reads on this background (AnsiForeground); a bright one is 90-97
      // in 16 colours and bold in 8.
      int ansi = AnsiForeground(attr);
      look.Bold = ansi >= 8 && caps.Colours == ColourSupport::Ansi8;
      int base = ansi >= 8 && !look.Bold ? 90 : 30;
      std::snprintf(look.Fg, sizeof look.Fg, "%d", base + (ansi & 7));
      std::snprintf(look.Bg, sizeof look.Bg, "%d", 40 + AnsiOfPc(background));
      break;
    }
    case ColourSupport::TrueColour:
    case ColourSupport::Palette256:
      SetRgbColour(look.Fg, true, foreground, caps.Colours);
      SetRgbColour(look.Bg, false, background, caps.Colours);
      break;
  }
  return look;
}

void AddParam(std::string& params, const char* param) {
  if (!*param) return;
  if (!params.empty()) params += ';';
  params += param;
}

// The parameters that change the terminal from `from` (nullptr: unknown) to `to`.
std::string SgrChange(const Look* from, const Look& to) {
  std::string params;
  bool reset = !from || (from->Bold && !to.Bold) || (from->Blink && !to.Blink) ||
               (from->Reverse && !to.Reverse) || (*from->Fg && !*to.Fg) || (*from->Bg && !*to.Bg);
  if (reset) params = "0";
  if (to.Bold && (reset || !from->Bold)) AddParam(params, "1");
  if (to.Blink && (reset || !from->Blink)) AddParam(params, "5");
  if (to.Reverse && (reset || !from->Reverse)) AddParam(params, "7");
  if (reset || !SameText(from->Fg, to.Fg)) AddParam(params, to.Fg);
  if (reset || !SameText(from->Bg, to.Bg)) AddParam(params, to.Bg);
  return params;
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int length = std::snprintf(digits, sizeof digits, "%d", n);
  out.append(digits, static_cast<size_t>(length));
}

// Writes cells of one frame, keeping track of where the terminal's cursor stands and which
// attribute it writes in.
struct CellWriter {
  CellWriter(std::string& out, const Frame& next, const TerminalCaps& caps)
      : Out(out), Next(next), Caps(caps) {}

  std::string& Out;
  const Frame& Next;
  const TerminalCaps& Caps;
  int Row = -1;  // 0-based position of the terminal's cursor; -1 unknown
  int Column = -1;
  bool InAlternateSet = false;  // the terminal draws from its alternate character set now
  bool HaveAttr = false;
  uint8_t Attr = 0;
  Look CurrentLook;

  void MoveTo(int row, int column) {
    if (row == Row && column == Column) return;
    if (row == Row && Column >= 0 && column > Column) {
      int gap = column - Column;
      // A short gap in the same attribute costs less rewritten than jumped over.
      bool rewrite = gap <= 3 && HaveAttr;
      for (int c = Column; rewrite && c < column; ++c) rewrite = Next.Cells[row][c].Attr == Attr;
      if (rewrite) {
        for (int c = Column; c < column; ++c) Glyph(Next.Cells[row][c].Char);
      } else {
        Out += "\x1b[";
        if (gap > 1) AppendNumber(Out, gap);
        Out += 'C';
      }
    } else {
      Out += "\x1b[";
      AppendNumber(Out, row + 1);
      if (column > 0) {
        Out += ';';
        AppendNumber(Out, column + 1);
      }
      Out += 'H';
    }
    Row = row;
    Column = column;
  }

  void SetAttr(uint8_t attr) {
    if (HaveAttr && attr == Attr) return;
    Look look = LookOf(attr, Caps);
    std::string params = SgrChange(HaveAttr ? &CurrentLook : nullptr, look);
    if (!params.empty()) {
      Out += "\x1b[";
      Out += params;
      Out += 'm';
    }
    HaveAttr = true;
    Attr = attr;
    CurrentLook = look;
  }

  void Put(int row, int column) {
    MoveTo(row, column);
    const Cell& cell = Next.Cells[row][column];
    SetAttr(cell.Attr);
    Glyph(cell.Char);
    ++Column;
    // After the last column the terminal's cursor waits to wrap; its position is not to be
    // relied on.
    if (Column >= ScreenWidth) Row = Column = -1;
  }

  // The character in the form the terminal shows: UTF-8, a line-drawing character of its
  // alternate set (entered and left only as the characters need it), or an ASCII stand-in.
  void Glyph(uint8_t ch) {
    if (Caps.Lines == LineDrawing::Unicode) {
      AppendCp437Glyph(Out, ch);
      return;
    }
    char line = Caps.Lines == LineDrawing::Alternate ? Cp437Acs[ch] : 0;
    char shown = line ? Caps.AcsOf[static_cast<uint8_t>(line)] : 0;
    if (shown) {
      if (!InAlternateSet) Out += Caps.AcsEnter;
      InAlternateSet = true;
      Out += shown;
      return;
    }
    LeaveAlternateSet();
    Out += Cp437Ascii[ch];
  }

  void LeaveAlternateSet() {
    if (InAlternateSet) Out += Caps.AcsExit;
    InAlternateSet = false;
  }
};

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

// DECSCUSR: a blinking underline as the PC's cursor, a blinking block for a tall one.
void AppendCursorStyle(std::string& out, CursorShape shape) {
  bool block = shape.Start <= shape.End && shape.End - shape.Start >= 3;
  out += block ? "\x1b[1 q" : "\x1b[3 q";
}

}  // namespace

ColourSupport ColourSupportFor(int terminfoColours, std::string_view colorterm) {
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourSupport::TrueColour;
  if (terminfoColours >= 256) return ColourSupport::Palette256;
  if (terminfoColours >= 16) return ColourSupport::Ansi16;
  if (terminfoColours >= 8) return ColourSupport::Ansi8;
  return ColourSupport::Monochrome;
}

std::string AttributeSgr(uint8_t attr, const TerminalCaps& caps) {
  return SgrChange(nullptr, LookOf(attr, caps));
}

void AppendGlyph(std::string& out, uint8_t ch, const TerminalCaps& caps) {
  static const Frame none;
  CellWriter writer{out, none, caps};
  writer.Glyph(ch);
  writer.LeaveAlternateSet();
}

namespace {

// The frame's cells over what the terminal shows: those that changed from `shown`, or all of
// them, after clearing the screen or (over a screen that shows something else) without: what
// lies right of and below the frame is then left as it is.
std::string Render(const Frame* shown, const Frame& next, const TerminalCaps& caps, bool clear,
                   int* pen, const bool* fresh = nullptr, int startRow = -1) {
  std::string out;
  out.reserve(shown ? 256 : 16384);
  CellWriter writer{out, next, caps};
  if (startRow >= 0) writer.Row = startRow, writer.Column = 0;
  if (shown && pen && *pen >= 0) {
    writer.HaveAttr = true;
    writer.Attr = static_cast<uint8_t>(*pen);
    writer.CurrentLook = LookOf(writer.Attr, caps);
  }
  // Over an unknown screen the alternate character set is made available first.
  if (!shown && caps.Lines == LineDrawing::Alternate) out += caps.AcsEnable;
  if (!shown && clear) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    writer.Row = writer.Column = 0;
  }
  bool wrote = false;
  for (int row = 0; row < ScreenHeight; ++row) {
    // A row scrolled in is written whole: what the terminal filled it with is not known.
    bool whole = !shown || (fresh && fresh[row]);
    if (!whole && std::memcmp(shown->Cells[row], next.Cells[row], sizeof next.Cells[row]) == 0)
      continue;
    for (int column = 0; column < ScreenWidth; ++column) {
      if (!whole && shown->Cells[row][column] == next.Cells[row][column]) continue;
      writer.Put(row, column);
      wrote = true;
    }
  }

  writer.LeaveAlternateSet();  // a frame leaves the terminal in its normal character set
  if (pen) *pen = writer.HaveAttr ? writer.Attr : -1;

  int cursorRow = Clamp(next.CursorRow, 1, ScreenHeight) - 1;
  int cursorColumn = Clamp(next.CursorColumn, 1, ScreenWidth) - 1;
  bool hidden = next.Cursor.Hidden();
  // A hidden cursor stays where the writing left it: where it stands shows nowhere, and the
  // next frame takes its place as unknown.
  bool stays = shown && hidden && shown->Cursor.Hidden();
  if (!stays && (!shown || wrote || shown->Cursor.Hidden() || shown->CursorRow != next.CursorRow ||
                 shown->CursorColumn != next.CursorColumn))
    writer.MoveTo(cursorRow, cursorColumn);
  if (!shown || shown->Cursor.Hidden() != hidden) out += hidden ? "\x1b[?25l" : "\x1b[?25h";
  if (caps.CursorStyle && !hidden && (!shown || shown->Cursor != next.Cursor))
    AppendCursorStyle(out, next.Cursor);
  return out;
}

}  // namespace

std::string SmallTerminalNoticeBytes(int rows, int columns) {
  std::string out = "\x1b[0m\x1b[?25l";
  for (int row = 1; row <= rows; ++row) out += "\x1b[" + std::to_string(row) + "H\x1b[2K";
  if (columns < 1) return out;
  std::string_view rest = SmallTerminalNotice;
  size_t width = static_cast<size_t>(columns);
  for (int row = 1; row <= rows && !rest.empty(); ++row) {
    size_t length = rest.size();
    if (length > width) {
      // Up to the last blank that fits; a word longer than the row is cut.
      size_t blank = rest.rfind(' ', width);
      length = blank == std::string_view::npos || blank == 0 ? width : blank;
    }
    out += "\x1b[" + std::to_string(row) + "H";
    out += rest.substr(0, length);
    rest.remove_prefix(length);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return out;
}

std::string RenderFrame(const Frame* shown, const Frame& next, const TerminalCaps& caps,
                        int* pen) {
  int cellsPen = pen ? *pen : -1;
  std::string cells = Render(shown, next, caps, true, &cellsPen);
  FrameScroll scroll;
  if (!shown || !caps.ScrollRows || !FindFrameScroll(*shown, next, scroll)) {
    if (pen) *pen = cellsPen;
    return cells;
  }
  bool fresh[ScreenHeight];
  Frame moved = ScrolledFrame(*shown, scroll, fresh);
  int scrolledPen = pen ? *pen : -1;
  std::string scrolled =
      ScrollBytes(scroll) +
      Render(&moved, next, caps, true, &scrolledPen, fresh, FirstScrolledRow(scroll));
  bool shorter = scrolled.size() < cells.size();
  if (pen) *pen = shorter ? scrolledPen : cellsPen;
  return shorter ? scrolled : cells;
}

std::string RenderFrameOver(const Frame& next, const TerminalCaps& caps, int* pen) {
  return Render(nullptr, next, caps, false, pen);
}

}  // namespace terminal
