// The output record: a table of what programs write and the state it leaves, fed whole and byte
// by byte; the cursor's column against libvterm's over random output; bounded memory.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pty/output_state.h"
#include "pty/screen_mirror.h"

namespace {

using pty::OutputState;

// The fields that differ from a fresh record, in a fixed order.
std::string Describe(const OutputState& s) {
  std::ostringstream out;
  const OutputState fresh;
  for (int g = 0; g < 4; ++g)
    if (s.Designations[g] != fresh.Designations[g]) out << "G" << g << "=" << s.Designations[g] << " ";
  if (s.Shift) out << "shift=" << s.Shift << " ";
  if (s.Insert) out << "insert ";
  if (s.Origin) out << "origin ";
  if (!s.AutoWrap) out << "nowrap ";
  if (s.ReverseScreen) out << "reverse-screen ";
  if (!s.CursorVisible) out << "hidden ";
  if (s.AlternateScreen) out << "alternate ";
  if (s.InputModes) out << "input=" << s.InputModes << " ";
  if (s.ModifyOtherKeys) out << "modify=" << s.ModifyOtherKeys << " ";
  if (s.RegionTop || s.RegionBottom) out << "region=" << s.RegionTop << "-" << s.RegionBottom << " ";
  if (s.LeftRightMode) out << "lrmm ";
  if (s.MarginLeft || s.MarginRight) out << "margins=" << s.MarginLeft << "-" << s.MarginRight << " ";
  if (!(s.Pen == fresh.Pen)) out << "pen=" << pty::OutputPenSgr(s.Pen).substr(1) << " ";
  out << "col=" << s.Column << " ";
  if (s.PendingWrap) out << "wrap ";
  if (s.CursorShapeSet) out << "shape=" << s.CursorShape << " ";
  if (s.String != pty::OpenString::None) out << "string=" << static_cast<int>(s.String) << " ";
  std::string text = out.str();
  return text.substr(0, text.size() - 1);
}

std::string Fed(const std::string& bytes, bool byteByByte) {
  OutputState s;
  if (byteByByte) {
    for (char ch : bytes) pty::TrackOutput(s, std::string_view(&ch, 1));
  } else {
    pty::TrackOutput(s, bytes);
  }
  return Describe(s);
}

const std::string Eighty(80, 'x');

struct Case {
  std::string Bytes;
  std::string Expected;
};

const Case Cases[] = {
    {"", "col=0"},
    {"hello", "col=5"},
    // Character sets and their shift.
    {"\x1b(0", "G0=(0 col=0"},
    {"\x1b)0\x0e", "G1=)0 shift=1 col=0"},
    {"\x1b)0\x0eqqq\x0f", "G1=)0 col=3"},
    {"\x1b*A\x1b+%5\x1bn", "G2=*A G3=+%5 shift=2 col=0"},
    {"\x1b-A\x1bo", "G1=-A shift=3 col=0"},
    // Modes.
    {"\x1b[4h", "insert col=0"},
    {"\x1b[4h\x1b[4l", "col=0"},
    {"\x1b[6;12r\x1b[?6h", "origin region=6-12 col=0"},
    {"\x1b[1;25r", "col=0"},
    {"\x1b[12;6r", "col=0"},  // not a region: ignored
    {"ab\x1b[3;30r", "region=3-25 col=0"},
    {"\x1b[?7l", "nowrap col=0"},
    {"\x1b[?69h\x1b[10;40s", "lrmm margins=10-40 col=-1"},
    {"\x1b[?69h\x1b[10;40s\x1b[?69l", "col=-1"},
    {"\x1b[5;7H\x1b[s\x1b[1;1H\x1b[u", "col=6"},
    {"\x1b[?5h\x1b[?25l", "reverse-screen hidden col=0"},
    {"\x1b[?1000;1006h\x1b[?2004h\x1b[?1004h", "input=98 col=0"},
    {"\x1b[?1000h\x1b[?1000l", "col=0"},
    {"\x1b[>4;2m", "modify=2 col=0"},
    {"\x1b[>4;2m\x1b[>4m", "col=0"},
    {"\x1b[>1;2m", "col=0"},
    // The pen.
    {"\x1b[2;8;53m", "pen=[0;2;8;53m col=0"},
    {"\x1b[1;2m\x1b[22m", "col=0"},
    {"\x1b[1;2;3;4;5;6;7;8;9;53m\x1b[23;24;25;27;28;29;55m", "pen=[0;1;2m col=0"},
    {"\x1b[38;5;208;48:2::1:2:3;4:3;58;2;9;8;7m", "pen=[0;4:3;38;5;208;48:2::1:2:3;58;2;9;8;7m col=0"},
    {"\x1b[31;44m\x1b[39m", "pen=[0;44m col=0"},
    {"\x1b[21m", "pen=[0;21m col=0"},
    {"\x1b[4m\x1b[4:0m", "col=0"},
    {"\x1b[95;103m\x1b[m", "col=0"},
    // The cursor's column and the wait to wrap.
    {Eighty, "col=79 wrap"},
    {Eighty.substr(1), "col=79"},
    {Eighty + "\r", "col=0"},
    {Eighty + "\x1b[1;2m\x1b]0;t\x07", "pen=[0;1;2m col=79 wrap"},
    {Eighty + "y", "col=1"},
    // Whether the cursor still waits after these, terminals differ (libvterm and tmux keep it
    // waiting after an erase, a tab or a scroll, libvterm after a line feed at the bottom alone).
    {Eighty + "\n", "col=-1"},
    {Eighty + "\x1b[K", "col=-1"},
    {Eighty + "\t", "col=-1"},
    {Eighty + "\x1b[S", "col=-1"},
    {Eighty + "\x1b" "D", "col=-1"},
    {"ab\n\x1b[K\t", "col=8"},
    {Eighty + "\x1b[A", "col=79"},
    {"\x1b[?7l" + Eighty + "yy", "nowrap col=79"},
    {"\x1b[5;78H\xe4\xb8\xad", "col=79"},
    {"\x1b[5;79H\xe4\xb8\xad", "col=79 wrap"},
    {"\x1b[5;80H\xe4\xb8\xad", "col=2"},
    {"e\xcc\x81", "col=1"},
    {"\x1b[5;10H\x1b[3D\x1b[20C\x08", "col=25"},
    {"\t\tab\x1b[2I", "col=32"},
    {"\x1b[30G\x1b[Z", "col=24"},
    {"\x1bH\tx", "col=-1"},
    {"a\x1b[5b", "col=6"},
    {"\x1b[300C", "col=79"},
    // The cursor's shape.
    {"\x1b[4 q", "col=0 shape=4"},
    {"\x1b[0 q", "col=0 shape=0"},
    // Strings still open, and their ends.
    {"\x1bPq#0;2;0;0;0", "col=0 string=1"},
    {"\x1bPq#0\x1b\\after", "col=5"},
    {"\x1b]0;title\x07", "col=0"},
    {"\x1b]0;tit", "col=0 string=2"},
    {"\x1b_abc", "col=0 string=3"},
    {"\x1b^abc", "col=0 string=4"},
    {"\x1bXabc", "col=0 string=5"},
    {"\x1bPabc\x18z", "col=1"},
    {"\x1bPabc\x07", "col=0 string=1"},
    {"\x1bPabc\x1b[1m", "pen=[0;1m col=0"},  // Esc ends the string and begins a sequence
    // Saving and restoring the cursor, the alternate screen, resets.
    {"\x1b[5;10H\x1b" "7\x1b(0\x1b[1m\x1b[20G\x1b" "8", "col=9"},
    {"\x1b[31m\x1b[5;7H\x1b[s\x1b[32m\x1b[u", "pen=[0;31m col=6"},
    {"\x1b[31m\x1b[?1049h\x1b(0\x1b[32m\x1b[?1049l", "pen=[0;31m col=0"},
    {"\x1b[?1049h\x1b[1m", "alternate pen=[0;1m col=0"},
    {"\x1b[4h\x1b(0\x1b[1m\x1b[3 q\x1b[?7l\x1b" "c", "col=0"},
    {"\x1b[4h\x1b(0\x1b[1m\x1b[5;9r\x1b[?6h\x1b[?7l\x1b[!p", "col=0"},
    {"\x1b[5;9r\x1b#8", "col=0"},
    // Sequences cut short or too long are skipped whole.
    {"\x1b[31\x18m", "col=1"},
    {"\x1b[" + std::string(500, '1') + "m", "col=0"},
    {"\x1b[1;\x1b[4h", "insert col=0"},
};

TEST(OutputState, EachSequenceLeavesItsStateWhetherFedWholeOrByteByByte) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    EXPECT_EQ(Fed(c.Bytes, false), c.Expected);
    EXPECT_EQ(Fed(c.Bytes, true), c.Expected);
  }
}

TEST(OutputState, AResizeGivesTheWholeScreenAsRegionAndEndsTheWaitToWrap) {
  OutputState s;
  pty::TrackOutput(s, "\x1b[3;10r" + Eighty);
  ASSERT_TRUE(s.PendingWrap);
  pty::ResizeOutput(s, 30, 60);
  EXPECT_EQ(Describe(s), "col=59");
  pty::TrackOutput(s, "\x1b[1;30r");
  EXPECT_EQ(s.RegionTop, 0);
}

// The piece the output broke off in, over writes cut anywhere, is what goes to the terminal
// again after a pop-up; a string longer than the bound is begun again as one no terminal acts on.
TEST(OutputState, ThePieceTheOutputBrokeOffInIsKeptToBeSentAgain) {
  const std::string Long(300, 'a');
  struct Piece {
    const char* Name;
    std::vector<std::string> Writes;
    std::string Again;
  } cases[] = {
      {"text", {"text"}, ""},
      {"a whole sequence", {"x\x1b[31mred"}, ""},
      {"a control sequence", {"x\x1b[3"}, "\x1b[3"},
      {"a control sequence over two writes", {"x\x1b[", "3;4"}, "\x1b[3;4"},
      {"a control inside it", {"\x1b[3\n"}, "\x1b[3\n"},
      {"a lone Esc", {"text\x1b"}, "\x1b"},
      {"a designation", {"\x1b("}, "\x1b("},
      {"a UTF-8 character", {"a\xe2\x82"}, "\xe2\x82"},
      {"a UTF-8 character over three writes", {"a\xf0", "\x9f", "\x98"}, "\xf0\x9f\x98"},
      {"a whole UTF-8 character", {"a\xe2\x82", "\xac"}, ""},
      {"a title", {"\x1b]0;AB"}, "\x1b]0;AB"},
      {"a title over writes", {"x\x1b]0;", "A", "B"}, "\x1b]0;AB"},
      {"the Esc of its terminator", {"\x1b]0;AB\x1b"}, "\x1b"},
      {"a DCS", {"\x1bP1;2|abc"}, "\x1bP1;2|abc"},
      {"a DCS past a BEL", {"\x1bPq\x07more"}, "\x1bPq\x07more"},
      {"an APC", {"\x1b_ap", "c"}, "\x1b_apc"},
      {"a title longer than the bound", {"\x1b]0;" + Long}, "\x1b]x"},
      {"a title longer over writes", {"\x1b]0;", Long}, "\x1b]x"},
      {"a DCS longer than the bound", {"\x1bPq" + Long}, "\x1bPx"},
      {"an APC longer than the bound", {"\x1b_" + Long, Long}, "\x1b_"},
      {"ended", {"\x1b]0;" + Long, "\x07text"}, ""},
      {"after a reset", {"\x1b[3", "\x1b" "c"}, ""},
  };
  for (const Piece& c : cases) {
    SCOPED_TRACE(c.Name);
    OutputState s;
    for (const std::string& write : c.Writes) pty::TrackOutput(s, write);
    EXPECT_EQ(pty::UnfinishedBytes(s), c.Again);
    EXPECT_LE(s.Unfinished.size(), pty::UnfinishedBound);
    // The record itself is left inside the piece: the shell's next bytes complete it.
    OutputState whole;
    std::string all;
    for (const std::string& write : c.Writes) all += write;
    pty::TrackOutput(whole, all + "1mX");
    pty::TrackOutput(s, "1mX");
    EXPECT_EQ(Describe(s), Describe(whole));
  }
}

TEST(OutputState, AnyStringIsEndedBeforeThePopupWhateverTheRecordSays) {
  // CAN cancels a sequence; ST then ends a string a terminal still holds (tmux holds a DCS open
  // over later escapes until ST).
  EXPECT_EQ(pty::EndAnyStringBytes(), "\x18\x1b\\");
}

TEST(OutputState, MemoryStaysBoundedOverEndlessSequences) {
  OutputState s;
  pty::TrackOutput(s, "\x1bP" + std::string(1 << 20, 'q'));
  pty::TrackOutput(s, "\x1b[" + std::string(1 << 20, '5'));
  pty::TrackOutput(s, "\x1b(" + std::string(1 << 16, ' '));
  EXPECT_LE(s.P.Tokens.ParamCount, 64u);
  EXPECT_LE(s.P.Tokens.IntermediateCount, 4u);
  EXPECT_LE(sizeof(s.P.Tokens), 128u);
}

// Random text, moves, tabs, wide characters, erases and pens: the record's column is libvterm's
// (which keeps its cursor on a wide character's first cell while it waits to wrap).
TEST(OutputState, TheColumnFollowsTheCursorOverRandomOutput) {
  std::mt19937 random(12);
  for (int round = 0; round < 200; ++round) {
    OutputState s;
    pty::ScreenMirror mirror(25, 80);
    mirror.Condense = false;
    std::string out;
    for (int piece = 0; piece < 30; ++piece) {
      switch (random() % 10) {
        case 0: out += "\x1b[" + std::to_string(random() % 30) + ";" + std::to_string(random() % 90) + "H"; break;
        case 1: out += "\r\n"; break;
        case 2: out += "\t"; break;
        case 3: out += "\b"; break;
        case 4: out += "\xe4\xb8\xad"; break;
        case 5: out += "\x1b[" + std::to_string(random() % 20) + (random() % 2 ? "C" : "D"); break;
        case 6: out += "\x1b[1;3" + std::to_string(random() % 8) + "m"; break;
        case 7: out += "e\xcc\x81"; break;
        default: out += std::string(random() % 100, static_cast<char>('a' + random() % 26)); break;
      }
    }
    pty::TrackOutput(s, out);
    mirror.Feed(out);
    int row, column;
    bool visible;
    mirror.Cursor(row, column, visible);
    int expected = column;
    if (s.PendingWrap && column == 78) expected = 79;  // a wide character at the end of a row
    ASSERT_EQ(s.Column, expected) << "round " << round << ": " << testing::PrintToString(out);
  }
}

}  // namespace

namespace {

// libvterm keeps no dim, concealed or overline cells: the mirror is given them as a font after
// each SGR, and its repaint shows them again.
TEST(OutputState, TheMirrorKeepsDimConcealedAndOverlineCellsAsAFont) {
  OutputState s;
  pty::ScreenMirror mirror(25, 80);
  std::string marked;
  pty::TrackOutput(s, "plain text, no pen", marked);
  EXPECT_EQ(marked, "");
  pty::TrackOutput(s, "\x1b[11m", marked);  // a font the shell sets gives way to the looks
  EXPECT_EQ(marked, "\x1b[11m\x1b[10m");
  mirror.Feed(marked);
  pty::TrackOutput(s, "a\x1b[2mb\x1b[8;53mc\x1b[0md", marked);
  EXPECT_EQ(marked, "a\x1b[2m\x1b[11mb\x1b[8;53m\x1b[12mc\x1b[0m\x1b[10md");
  mirror.Feed(marked);
  mirror.UseFonts(s.Fonts);
  std::string repaint = mirror.RepaintCellBytes();
  EXPECT_NE(repaint.find("a\x1b[0;2mb\x1b[0;2;8;53mc\x1b[0md"), std::string::npos)
      << testing::PrintToString(repaint);
}

// The font is set again only after an SGR that may leave it other than the pen's looks: text
// whose SGRs touch none of them reaches the mirror as it is, and over random SGRs the mirror
// shows the same cells as when the font is set after every SGR.
TEST(OutputState, TheMirrorsFontIsSetOnlyWhereItMayDiffer) {
  OutputState s;
  std::string marked;
  pty::TrackOutput(s, "\x1b[31mdebit\x1b[0m \x1b[1;38;5;12mcredit\x1b[m", marked);
  EXPECT_EQ(marked, "");
  pty::TrackOutput(s, "\x1b[2ma\x1b[0;2mb\x1b[34mc\x1b[0;8m", marked);
  EXPECT_EQ(marked, "\x1b[2m\x1b[11ma\x1b[0;2m\x1b[11mb\x1b[34mc\x1b[0;8m\x1b[12m");

  const char* const pieces[] = {
      "\x1b[2m", "\x1b[8m", "\x1b[53m", "\x1b[22m", "\x1b[28m", "\x1b[55m", "\x1b[0m",
      "\x1b[m", "\x1b[0;2m", "\x1b[2;0m", "\x1b[1;31m", "\x1b[38;5;12m", "\x1b[38;2;10;11;12m",
      "\x1b[12m", "\x1b[10;2m", "\x1b[1;2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;0;2m", "\x1b" "7",
      "\x1b" "8", "\r\n", "ledger ", "1,234.56 ", "\x1b[5G"};
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    OutputState lazy, every;
    pty::ScreenMirror lazyMirror(25, 80), everyMirror(25, 80);
    lazyMirror.UseFonts(lazy.Fonts);
    everyMirror.UseFonts(every.Fonts);
    for (int i = 0; i < 60; ++i) {
      std::string piece = pieces[random() % std::size(pieces)];
      pty::TrackOutput(lazy, piece, marked);
      lazyMirror.Feed(marked.empty() ? piece : marked);
      pty::TrackOutput(every, piece);
      if (piece.back() == 'm')
        piece += "\x1b[1" + std::to_string(every.P.Font) + "m";
      everyMirror.Feed(piece);
    }
    ASSERT_EQ(lazyMirror.RepaintCellBytes(), everyMirror.RepaintCellBytes()) << "round " << round;
  }
}

}  // namespace

namespace {

// Random bytes, biased towards text, controls and the sequences the record follows, at several
// widths and with auto-wrap on and off: fed in pieces of any size, the record ends as when fed one
// byte at a time (where plain text and parameters take one step each).
std::string RandomOutput(std::mt19937& random) {
  static const char* const pieces[] = {"\x1b[", "\x1b[?7l", "\x1b[?7h", "\x1b[31;1m", "\x1b[0m",
                                       "\x1b[38;5;208m", "\x1b[48:2::1:2:3m", "\r\n", "\r", "\t",
                                       "\b", "\x1b[5G", "\x1b[12C", "\x1b]0;t\x07", "\xe4\xb8\xad",
                                       "\xcc\x81", "\x1b" "7", "\x1b" "8", "\x1b[s", "\x1b[u", "\x18"};
  std::string out;
  int count = 1 + static_cast<int>(random() % 60);
  for (int i = 0; i < count; ++i) {
    switch (random() % 5) {
      case 0: out += pieces[random() % std::size(pieces)]; break;
      case 1: out += static_cast<char>(random() % 256); break;
      case 2: out += std::string(random() % 90, ';'); break;
      default: out += std::string(random() % 300, static_cast<char>(0x20 + random() % 0x5F)); break;
    }
  }
  return out;
}

TEST(OutputState, PiecesOfAnySizeLeaveTheStateOfOneByteAtATime) {
  std::mt19937 random(99);
  const int widths[] = {1, 2, 7, 80, 200};
  for (int round = 0; round < 3000; ++round) {
    OutputState whole, single, marked;
    whole.Columns = single.Columns = marked.Columns = widths[round % std::size(widths)];
    std::string out = RandomOutput(random);
    std::string mirror;
    for (size_t at = 0; at < out.size();) {
      size_t piece = 1 + random() % 700;
      pty::TrackOutput(whole, std::string_view(out).substr(at, piece));
      pty::TrackOutput(marked, std::string_view(out).substr(at, piece), mirror);
      at += piece;
    }
    for (char ch : out) pty::TrackOutput(single, std::string_view(&ch, 1));
    ASSERT_TRUE(whole == single) << "round " << round << ": " << testing::PrintToString(out);
    ASSERT_TRUE(marked == single) << "round " << round << ": " << testing::PrintToString(out);
  }
}

}  // namespace
