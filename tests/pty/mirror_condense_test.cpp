// The mirror takes long runs of lines condensed to their last screenful: whatever the output and
// however it is cut into reads, the screen it ends with (and has whenever it is read) is the one
// the whole output gives in one piece.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pty/screen_mirror.h"

namespace {

std::string RandomOutput(std::mt19937& random) {
  std::string out;
  auto line = [&] {
    int length = static_cast<int>(random() % 120);
    for (int i = 0; i < length; ++i) {
      int pick = static_cast<int>(random() % 40);
      if (pick == 0) out += "\t";
      else if (pick == 1) out += "\b";
      else if (pick == 2) out += "\xe4\xb8\xad";  // a wide character
      else out.push_back(static_cast<char>('!' + random() % 90));
    }
    int end = static_cast<int>(random() % 10);
    out += end == 0 ? "\n" : end == 1 ? "\r" : "\r\n";
  };
  for (int segment = 0; segment < 40; ++segment) {
    switch (random() % 12) {
      case 0: out += "\x1b[" + std::to_string(random() % 30) + ";" + std::to_string(random() % 90) + "H"; break;
      case 1: out += "\x1b[3" + std::to_string(random() % 8) + ";4" + std::to_string(random() % 8) + "m"; break;
      case 2: out += "\x1b[0m"; break;
      case 3: out += "\x1b[" + std::to_string(1 + random() % 10) + ";" + std::to_string(12 + random() % 14) + "r"; break;
      case 4: out += "\x1b[r"; break;
      case 5: out += random() % 2 ? "\x1b[4h" : "\x1b[4l"; break;
      case 6: out += "\x1b]0;a title\x07"; break;
      case 7: out += random() % 2 ? "\x1b[?1049h" : "\x1b[?1049l"; break;
      case 8: out += "\x1b[K"; break;
      default: {
        int lines = static_cast<int>(random() % 200);
        for (int i = 0; i < lines; ++i) line();
      }
    }
  }
  return out;
}

// Output of every kind the condenser must tell apart: runs of lines (short, wrapping, coloured,
// with line erasing and moves along the line), scrolling and moving, modes, margins, strings
// ended every way, sequences cut short by controls, Esc, CAN and SUB; if asked, the odd: bad
// UTF-8 and other character sets.
std::string RichOutput(std::mt19937& random, int rows, bool odd) {
  static const char* const pieces[] = {
      "\x1b[H", "\x1b[2J", "\x1b[J", "\x1b[1J", "\x1b[K", "\x1b[1K", "\x1b[2K", "\x1bM", "\x1b" "D",
      "\x1b" "E", "\x1b[A", "\x1b[3A", "\x1b[B", "\x1b[5C", "\x1b[2D", "\x1b[20G", "\x1b[L",
      "\x1b[2M", "\x1b[3@", "\x1b[4P", "\x1b[5X", "\x1b[S", "\x1b[2T", "\x1b" "7", "\x1b" "8",
      "\x1b[s", "\x1b[u", "\x1b[4h", "\x1b[4l", "\x1b[?6h", "\x1b[?6l", "\x1b[?7l", "\x1b[?7h",
      "\x1b[?69h", "\x1b[?69l", "\x1b[5;40s", "\x1b[r", "\x1b[3;12r", "\x1b[1;50r",
      "\x1b[?1049h", "\x1b[?1049l", "\x1b[?47h", "\x1b[?47l", "\x1b[?25l", "\x1b[?25h",
      "\x1b[!p", "\x1b" "c", "\x1b#6", "\x1b#8", "\x1bH",
      "\x1b[g", "\x1b[3g", "\x1b]0;title\x07", "\x1b]2;title\x1b\\", "\x1b]0;cut\x1b[31m",
      "\x1bPq#0;2;0;0;0\x1b\\", "\x1bPstring\x07", "\x1b_apc", "\x1b^pm", "\x1bXsos",
      "\x1b[3\r1m", "\x1b[1;\n3H", "\x1b[\x1b[32m", "\x1b[31\x18m", "\x1b[\x1a" "4m", "\x1b\x18",
      "\x1b[?1;2$p", "\x1b[2 q", "\x1b[>4;1m", "\x1b[=5m", "\x1b[1$9m", "\x1b(\x1b[5m",
      "\x07", "\x0b", "\x0c", "\x05", "\x1c", "\x7f", "\x00", "\r", "\n", "\b",
      "\t", "\x1b[0m", "\x1b[m", "\x1b[1;33;44m", "\x1b[38;5;200m", "\x1b[48;2;1;2;3m",
      "\x1b[38:5:17m", "\x1b[7m", "\x1b[;4m", "\x1b[00;35m", "\x1b[27m",
      // What the mirror's guard keeps from libvterm: C1 controls in UTF-8, repeats, more
      // parameters than it holds.
      "\xc2\x9f", "\xc2\x85x", "x\x1b[3b", "\x1b[2b", "\xe2\x94\x80\x1b[4b",
      "\x1b[1;2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;8;9;31m",
  };
  static const char* const charsets[] = {"\x1b(0", "\x1b(B", "\x1b)0", "\x0e", "\x0f"};
  std::string out;
  auto text = [&](int length) {
    for (int i = 0; i < length; ++i) {
      int pick = static_cast<int>(random() % 60);
      if (!odd && pick >= 3 && pick <= 5) pick = 10;
      if (pick == 0) out += "\xe4\xb8\xad";            // wide
      else if (pick == 1) out += "\xc3\xa9";            // two bytes
      else if (pick == 2) out += "e\xcc\x81";           // combining
      else if (pick == 3) out += "\xe4\xb8";            // cut short
      else if (pick == 4) out += "\x80";                // stray continuation
      else if (pick == 5) out += "\xfe";
      else if (pick == 6) out += "\x1b[3" + std::to_string(random() % 8) + "m";
      else if (pick == 7) out += random() % 2 ? "\x1b[0m" : "\x1b[K";
      else if (pick == 8) out += "\x1b[" + std::to_string(random() % 90) + "G";
      else if (pick == 9) out += "\t";
      else out.push_back(static_cast<char>('!' + random() % 90));
    }
  };
  for (int segment = 0; segment < 30; ++segment) {
    int kind = static_cast<int>(random() % 10);
    if (kind < 4) {
      out += pieces[random() % (sizeof pieces / sizeof pieces[0])];
      if (odd && random() % 6 == 0) out += charsets[random() % (sizeof charsets / sizeof charsets[0])];
    } else if (kind == 4) {
      out += "\x1b[" + std::to_string(random() % (rows + 3)) + ";" + std::to_string(random() % 90) + "H";
    } else {
      int lines = static_cast<int>(random() % (5 * rows));
      bool wide = random() % 3 == 0;
      for (int i = 0; i < lines; ++i) {
        text(static_cast<int>(random() % (wide ? 400 : 90)));
        int end = static_cast<int>(random() % 12);
        out += end == 0 ? "\n" : end == 1 ? "\r" : end == 2 ? "\r\r\n" : "\r\n";
      }
    }
  }
  return out;
}

// The output fed in random pieces, condensed, against the same output fed whole at once; the
// screens are compared at the end and, if asked, at a few points on the way. (libvterm shows
// bad UTF-8, and text in another character set, differently by where its writes begin: a look
// on the way begins one, so the odd output is compared at its end only.)
void CompareWithWholeOutput(const std::string& output, int rows, int columns,
                            std::mt19937& random, int round, bool look) {
  pty::ScreenMirror condensed(rows, columns);
  size_t checks = 0;
  for (size_t at = 0; at < output.size();) {
    size_t piece = 1 + random() % (random() % 4 == 0 ? 16 : 20000);
    condensed.Feed(std::string_view(output).substr(at, piece));
    at += piece;
    if (look && at < output.size() && checks < 3 && random() % 8 == 0) {
      ++checks;
      pty::ScreenMirror whole(rows, columns);
      whole.Condense = false;
      whole.Feed(output.substr(0, at));
      ASSERT_EQ(condensed.RepaintBytes(), whole.RepaintBytes()) << "round " << round << " at " << at;
    }
  }
  pty::ScreenMirror whole(rows, columns);
  whole.Condense = false;
  whole.Feed(output);
  ASSERT_EQ(condensed.RepaintBytes(), whole.RepaintBytes()) << "round " << round;
}

}  // namespace

TEST(MirrorCondense, TheScreenIsTheOneTheWholeOutputGives) {
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round)
    CompareWithWholeOutput(RandomOutput(random), 25, 80, random, round, false);
}

TEST(MirrorCondense, EveryKindOfOutputAtEverySize) {
  struct Size {
    int Rows, Columns;
  };
  constexpr Size sizes[] = {{25, 80}, {50, 200}, {5, 20}, {1, 10}};
  std::mt19937 random(13);
  for (const Size& size : sizes) {
    for (int round = 0; round < 20; ++round) {
      CompareWithWholeOutput(RichOutput(random, size.Rows, false), size.Rows, size.Columns, random,
                             round, true);
      CompareWithWholeOutput(RichOutput(random, size.Rows, true), size.Rows, size.Columns, random,
                             round, false);
    }
  }
}

TEST(MirrorCondense, ACharacterSplitBetweenReadsStaysWhole) {
  pty::ScreenMirror mirror(5, 20);
  mirror.Feed("x\xe4");
  EXPECT_EQ(mirror.RowText(0).substr(0, 2), "x ");  // not shown before its end has come
  mirror.Feed("\xb8\xady");
  EXPECT_EQ(mirror.RowText(0).substr(0, 5), "x\xe4\xb8\xady");
}

TEST(MirrorCondense, ALongRunOfLinesIsCutToTheLastScreenful) {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  pty::OutputCondenser condenser;
  std::string feed;
  pty::CondenseOutput(condenser, lines, feed);
  pty::FlushCondensed(condenser, feed);
  EXPECT_LT(feed.size(), 1 + 25 * 2 + 26 * 10u);
  EXPECT_NE(feed.find("line 999\r\n"), std::string::npos);
  EXPECT_EQ(feed.find("line 900\r\n"), std::string::npos);
  // In a scroll region nothing is condensed.
  pty::OutputCondenser inRegion;
  std::string region = "\x1b[5;20r" + lines, regionFeed;
  pty::CondenseOutput(inRegion, region, regionFeed);
  pty::FlushCondensed(inRegion, regionFeed);
  EXPECT_EQ(regionFeed, region);
}

TEST(MirrorCondense, OutputWithoutLineEndsIsFedInWritesLibvtermCanTake) {
  // libvterm puts a write's text on its stack: megabytes in one write would overflow it.
  pty::ScreenMirror mirror(25, 80);
  std::string chunk(65536, 'x');
  for (int i = 0; i < 64; ++i) mirror.Feed(chunk);
  mirror.Feed("\r\nend");
  EXPECT_EQ(mirror.RowText(24).substr(0, 3), "end");
  EXPECT_EQ(mirror.RowText(22), std::string(80, 'x'));
  size_t last = 64 * chunk.size() % 80;  // the line's last row
  EXPECT_EQ(mirror.RowText(23), std::string(last, 'x') + std::string(80 - last, ' '));
}
