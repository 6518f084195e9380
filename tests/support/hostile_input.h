// Bytes a terminal, a paste or a corrupted line may send that no key sends, or that only look
// like keys, with the keys each must give: the cases of the robustness tests, shared by the
// key decoder's and the input routing's tests.
#pragma once

#include <string>
#include <vector>

#include "terminal/console.h"

namespace testing_support {

struct HostileInput {
  const char* Name;
  std::string Bytes;
  std::vector<terminal::KeyEvent> Keys;  // the keys of the bytes, once the wait is over
};

inline std::vector<HostileInput> HostileInputs() {
  const terminal::KeyEvent esc{27, 0x01, 0}, altHome{0, 71, 0x08};
  std::string manyParams = "\x1b[";
  for (int i = 0; i < 5000; ++i) manyParams += "1;";
  std::string manySubs = "\x1b[97";
  for (int i = 0; i < 100; ++i) manySubs += ":1";
  return {
      {"a number too large for 64 bits (crashed the host)",
       "\x1b[123456789012345678901234567890u", {}},
      {"a modifier too large", "\x1b[1;99999999999999999999H", {}},
      {"a value just over the cap", "\x1b[65536u", {}},
      {"thousands of parameters", manyParams + "H", {}},
      {"a hundred sub-parameters", manySubs + "u", {}},
      {"large sub-parameters", "\x1b[9999:9999:9999:9999;9999:9999u", {}},
      {"a long unterminated OSC", "\x1b]0;" + std::string(100000, 'a'), {}},
      {"a long OSC clipboard reply", "\x1b]52;c;" + std::string(70000, 'Q') + "\x07", {}},
      {"an unterminated DCS", "\x1bP1$r" + std::string(70000, 'm'), {}},
      {"APC, PM and SOS", "\x1b_Ga=q\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\", {}},
      {"a DCS device report", "\x1bP!|00000000\x1b\\", {}},
      {"8-bit OSC", "\x9d" "11;rgb:ffff/ffff/ffff\x07", {}},
      {"8-bit controls alone", "\x84\x85\x88\x8d\x8e\x96\x97", {}},
      {"an 8-bit CSI key", "\x9b" "1;3H", {altHome}},
      {"an 8-bit CSI broken off", "\x9b\x9b\x9b" "1", {}},
      {"invalid UTF-8", "\xff\xfe\xa0\xbf\xc0\xc1\xf5\xf8\x88", {}},
      {"overlong forms", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf", {}},
      {"a surrogate and a code point over the top", "\xed\xa0\x80\xf4\x90\x80\x80", {}},
      {"a broken character before a good one", "\xc3(", {{'(', 0x0A, 0}}},
      {"a run of lone Esc", std::string(50, '\x1b'), std::vector<terminal::KeyEvent>(50, esc)},
      {"X10 mouse", "\x1b[M !!\x1b[M#!!", {}},
      {"X10 mouse at high coordinates", "\x1b[M\xff\xff\xff", {}},
      {"X10 mouse with UTF-8 coordinates", "\x1b[M \xc4\x80\xc3\xbf", {}},
      {"SGR mouse", "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;200;50M", {}},
      {"urxvt mouse", "\x1b[32;10;5M", {}},
      {"a cursor position report, not Ctrl+F3", "\x1b[1;5R", {}},
      {"a cursor position report", "\x1b[24;80R", {}},
      {"device attributes", "\x1b[?64;1;2;6;9;15;18;21;22c\x1b[>41;327;0c", {}},
      {"focus in and out", "\x1b[I\x1b[O", {}},
      {"the kitty protocol's answer", "\x1b[?9u", {}},
      {"a mode report", "\x1b[?2004;2$y", {}},
      {"a key release of the kitty protocol", "\x1b[97;1:3u", {}},
      {"the hot key after a broken string", "\x1b]0;title\x1b[1;3H", {altHome}},
      {"a paste", "\x1b[200~ab\x1b[201~", {{'a', 0x1E, 0}, {'b', 0x30, 0}}},
  };
}

}  // namespace testing_support
