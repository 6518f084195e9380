// The shell's output that crashed or froze the screen mirror (found by fuzzing): C1 controls
// encoded in UTF-8 before anything is drawn, then a sequence; a repeat of the last character
// before there is one. The mirror survives them, in any cut of the writes, and shows what
// follows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pty/mirror_guard.h"
#include "pty/screen_mirror.h"

namespace {

using namespace std::string_literals;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Some row of the mirror begins with the text.
bool Shows(const pty::ScreenMirror& mirror, const std::string& text) {
  for (int row = 0; row < 25; ++row)
    if (mirror.RowText(row).starts_with(text)) return true;
  return false;
}

TEST(MirrorGuard, ShellOutputThatCrashedTheMirrorIsSurvived) {
  struct Case {
    const char* name;
    std::string output;
  } cases[] = {
      {"found by fuzzing", "\xc2\x82K\x00\x00\x00\x1bz"s},
      {"a C1 control, then erase to the end of the line", "\xc2\x82\x1b[K"},
      {"after a reset", "ab\x1b" "c\xc2\x80\x1b[J"},
      {"on the alternate screen", "\x1b[?1049h\xc2\x9f\x1b[K"},
      {"an encoded CSI", "\xc2\x9b\x1b[K"},
      // Found by fuzzing: libvterm keeps the C2h across controls and sequences.
      {"a C1 control with controls inside", "\x02\xc2\x00\x00\x82\x1b[K2r\n"s},
      {"a C1 control with a sequence inside", "\xc2\x1b[K\x82\x1b[K"},
      {"at the first cell after text", "ab\x1b[H\xc2\x82\x1b[K"},
      // Found by fuzzing: more than 16 parameters or sub-parameters overran libvterm's array.
      {"twenty sub-parameter separators", "2rolh\x1b[" + std::string(20, ':') + "r"},
      {"after an intermediate byte", "2rolh\x1b)[" + std::string(20, ':') + "r"},
      {"after a control inside the escape", "\x1b\r[" + std::string(20, ':') + "r"},
      {"seventeen parameters", "\x1b[" + Repeat("1;", 17) + "m"},
      {"a thousand parameters", "\x1b[?" + Repeat("1;", 1000) + "h"},
      // Found by fuzzing: a repeat before any character was printed froze the host for good.
      {"a repeat first of all", "\x1b[b"},
      {"a repeat after a reset", "\x1b" "c\x1b[5b"},
      {"a repeat broken by a control", "\x1b[?1049h\x1b[5;5\x10" "box\x1b[?1049l"},
      {"a repeat of a combining mark", "\xcd\x93\x1b[b"},
      {"a repeat of a zero-width space", "\xe2\x80\x8b\x1b[22;\nb"},
      {"a repeat after broken bytes", "\x1b[\xa4\xcd\x93\x1b[b"},
      {"a repeat after text and broken bytes in a sequence",
       "[\x1b.\x1b[\xa4\xcd\n\x93\xd4\n\x1b[2blr"},
      {"a repeat after a string", "\xcd\x93\x1b]0;t\x07\x1b[b"},
  };
  for (const Case& c : cases) {
    std::string output = c.output + "\r\nshown";
    for (size_t cut = 0; cut <= output.size(); ++cut) {
      pty::ScreenMirror mirror(25, 80);
      mirror.Feed(output.substr(0, cut));
      (void)mirror.RepaintBytes();
      mirror.Feed(output.substr(cut));
      pty::ScreenMirror copy(25, 80);
      copy.Feed(mirror.RepaintBytes());
      EXPECT_TRUE(Shows(mirror, "shown")) << c.name << ", cut " << cut;
      EXPECT_TRUE(Shows(copy, "shown")) << c.name << ", cut " << cut;
    }
  }
}

TEST(MirrorGuard, AWideCharacterOnAScreenOneColumnWideIsSurvived) {
  for (int columns : {1, 2, 3}) {
    pty::ScreenMirror mirror(5, columns);
    mirror.Feed("\xec\x88\x88" "a\xe4\xb8\xad");
    mirror.Resize(5, 1);
    mirror.Feed("\xe4\xb8\xad\r\nz");
    pty::ScreenMirror copy(5, 1);
    copy.Feed(mirror.RepaintBytes());
    std::string rows;
    for (int row = 0; row < 5; ++row) rows += mirror.RowText(row) + "|";
    EXPECT_NE(rows.find("|z"), std::string::npos) << columns << ": " << rows;
  }
}

// Found by fuzzing: a screen shrunk below rows of text under the cursor put libvterm's cursor
// above the screen, and a scrolling region below the new last row stayed; the next character or
// line feed was written outside the screen.
TEST(MirrorGuard, AScreenShrunkUnderTheCursorIsSurvived) {
  const char* befores[] = {"\x1b#8", "\x1b[25;1Hx\x1b[H", "\x1b[3;1Hx\x1b[H",
                           "\x1b[3;1Hx\x1b[1;5H", "\x1b[5\x01r", "\x1b[10;20r\x1b[15;1H"};
  for (const char* before : befores) {
    for (int rows : {1, 2, 24}) {
      pty::ScreenMirror mirror(25, 80);
      mirror.Feed(before);
      mirror.Resize(rows, 80);
      mirror.Feed("shown\x1b[K");
      std::string screen;
      for (int row = 0; row < rows; ++row) screen += mirror.RowText(row) + "\n";
      EXPECT_NE(screen.find("shown"), std::string::npos) << before << ", " << rows << ": " << screen;
      mirror.Feed("\n\n\n");  // line feeds scroll inside the screen
      int row = -1, column = -1;
      bool visible = false;
      mirror.Cursor(row, column, visible);
      EXPECT_GE(row, 0);
      EXPECT_LT(row, rows);
    }
  }
}

TEST(MirrorGuard, DropsOnlyWhatLibvtermCannotTakeHoweverTheWritesAreCut) {
  struct Case {
    std::string bytes, kept;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\xc2\x82" "b", "ab"},
      {"\xc2\x80\xc2\x9f", ""},
      {"\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},  // no-break space, copyright: kept
      {"\xc2\xc2\x82", ""},                      // a broken character, then a C1 control
      {"\xc2\x00\x82"s, "\x00\x82"s},              // a C2h broken off goes
      {"\x1b[" + std::string(20, ':') + "r", "\x1b[" + std::string(15, ':') + "r"},
      {"\x1b[" + Repeat("1;", 17) + "m", "\x1b[" + Repeat("1;", 15) + "1m"},
      {"\x1b[" + Repeat("1;", 15) + "1m", "\x1b[" + Repeat("1;", 15) + "1m"},  // 16: all kept
      {"\x1b[" + Repeat(";", 16) + "mx;;", "\x1b[" + Repeat(";", 15) + "mx;;"},  // text again
      {"\x1b)[" + Repeat(";", 16) + "m", "\x1b)[" + Repeat(";", 15) + "m"},
      {"a\x1b[3b", "a\x1b[3b"},                          // what ncurses repeats goes on
      {"\xe2\x94\x80\x1b[9b", "\xe2\x94\x80\x1b[9b"},
      {"a\x1b[31m\x1b[3b", "a\x1b[31m\x1b[3b"},
      {"\xcd\x93\x1b[3b", "\xcd\x93\x1b[3~"},              // a mark without width: no
      {"\x1b[b", "\x1b[~"},
      {"a\x1b]0;t\x07\xcc\x81\x1b[2b", "a\x1b]0;t\x07\xcc\x81\x1b[2~"},
      {"\xcc\x81\x1b]0;t\x07\x1b[2b", "\xcc\x81\x1b]0;t\x07\x1b[2~"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},          // 82h as a continuation byte stays
      {"x\xc2", "x\xc2"},                        // an unfinished character waits
  };
  for (const Case& c : cases) {
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      pty::MirrorGuard guard;
      std::string out, kept;
      kept += GuardMirrorInput(guard, std::string_view(c.bytes).substr(0, cut), out);
      kept += GuardMirrorInput(guard, std::string_view(c.bytes).substr(cut), out);
      if (guard.HeldLead) kept += '\xc2';
      EXPECT_EQ(kept, c.kept) << c.bytes << ", cut " << cut;
    }
  }
}

// What the guard keeps of the whole output, byte by byte as the rules above say, over libvterm's
// parser: a C2h of the text goes with a C1 control after it, or alone before anything but
// A0h-BFh; in a control sequence (which libvterm opens at '[' after Esc, whatever intermediates
// and controls came between), the parameter bytes from the 16th separator on go; a repeat after
// anything but printable ASCII or a box-drawing character ends in '~'; a byte from 80h up inside
// an escape, a sequence or a string leaves nothing to repeat; OSC and DCS strings (Esc ], Esc P)
// end at BEL or Esc \, and Esc and another byte end them and begin an escape.
std::string KeptByTheRules(std::string_view bytes) {
  std::string kept;
  enum { Text, AfterEsc, Leader, Args, Inter, InString, StringEsc } state = Text;
  int separators = 0;
  bool repeatable = false;
  std::string last;  // the text's last bytes
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (state == Text && byte == 0xC2 && i + 1 < bytes.size()) {
      unsigned char next = static_cast<unsigned char>(bytes[i + 1]);
      if (next >= 0xA0 && next <= 0xBF) kept += bytes[i];
      if (next >= 0x80 && next <= 0x9F) ++i;
      continue;
    }
    if (state != Text && byte >= 0x80) repeatable = false;
    bool control = byte < 0x20 && byte != 0x1B && byte != 0x18 && byte != 0x1A;
    if (state == StringEsc && byte != '\\' && !control && byte != 0x00 && byte != 0x7F &&
        byte != 0x1B && byte != 0x18 && byte != 0x1A)
      state = AfterEsc;  // the string ends; its Esc begins an escape with this byte
    if (byte == 0x18 || byte == 0x1A) {
      state = Text;
    } else if (byte == 0x1B) {
      state = state == InString ? StringEsc : AfterEsc;
      separators = 0;
    } else if (state == Text) {
      last = (last + bytes[i]).substr(last.size() >= 2 ? last.size() - 2 : 0);
      bool box = last.size() == 3 && last[0] == '\xe2' && static_cast<unsigned char>(last[1]) >= 0x94 &&
                 static_cast<unsigned char>(last[1]) <= 0x96 && static_cast<unsigned char>(last[2]) >= 0x80 &&
                 static_cast<unsigned char>(last[2]) <= 0xBF;
      repeatable = box || (byte >= 0x20 && byte <= 0x7E);
      if (box) last.clear();  // a character complete: what follows begins anew
    } else if (byte == 0x00 || byte == 0x7F || control) {
      if (state == InString && byte == 0x07) state = Text;
    } else if (state == InString) {
    } else if (state == StringEsc) {
      state = Text;  // '\'
    } else if (state == AfterEsc) {
      if (byte == '[') state = Leader;
      else if (byte == ']' || byte == 'P') state = InString;
      else if (byte >= 0x30 && byte <= 0x7E) state = Text;
    } else {
      bool leader = byte >= 0x3C && byte <= 0x3F, argument = byte >= 0x30 && byte <= 0x3B;
      bool intermediate = byte >= 0x20 && byte <= 0x2F, final = byte >= 0x40 && byte <= 0x7E;
      if (state == Leader && leader) {
      } else if (state != Inter && argument) {
        state = Args;
        if (byte == ';' || byte == ':') ++separators;
        if (separators > 15) continue;
      } else if (intermediate) {
        state = Inter;
      } else {
        state = Text;
        if (final && byte == 'b' && !repeatable) {
          kept += '~';
          continue;
        }
      }
    }
    kept += bytes[i];
  }
  return kept;
}

// Random bytes of the kinds the guard looks at: fed in pieces of any size, it keeps what the
// rules keep, as when fed one byte at a time.
TEST(MirrorGuard, PiecesOfAnySizeKeepWhatOneByteAtATimeKeeps) {
  const char alphabet[] = {'\x1b', '[', ';', ':', '1', '9', '\xc2', '\x82', '\x9f', '\xa0',
                           'm', 'a', '\x18', ')', ' ', '\x0a', 'b', ']', '\x07', '\xe2', '\x94',
                           '\xcc', '\x81'};
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    size_t size = random() % 400;
    const char* const tokens[] = {"\xe2\x94\x80", "\x1b[3b", "x\xe2\x95\xa0", "\x1b]0;t\x07"};
    for (size_t i = 0; i < size; ++i) {
      if (random() % 8 == 0) bytes += tokens[random() % std::size(tokens)];
      size_t run = random() % 4 == 0 ? 1 + random() % 30 : 1;
      bytes += std::string(run, alphabet[random() % sizeof alphabet]);
    }
    pty::MirrorGuard whole, single;
    std::string out, kept, keptSingly;
    for (size_t at = 0; at < bytes.size();) {
      size_t piece = 1 + random() % 80;
      kept += GuardMirrorInput(whole, std::string_view(bytes).substr(at, piece), out);
      at += piece;
    }
    for (char ch : bytes) keptSingly += GuardMirrorInput(single, std::string_view(&ch, 1), out);
    ASSERT_EQ(kept, keptSingly) << "round " << round << ": " << testing::PrintToString(bytes);
    if (whole.HeldLead) kept += '\xc2';
    ASSERT_EQ(kept, KeptByTheRules(bytes)) << "round " << round << ": " << testing::PrintToString(bytes);
    EXPECT_EQ(whole.HeldLead, single.HeldLead);
    EXPECT_EQ(whole.Tokens, single.Tokens);
  }
}

}  // namespace
