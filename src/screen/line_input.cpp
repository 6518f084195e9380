#include "screen/line_input.h"

#include "screen/keyboard.h"
#include "screen/text_output.h"

namespace screen {

namespace {

void EraseLast(std::string& line) {
  line.pop_back();
  WriteText("\b \b");
}

}  // namespace

std::string ReadLine() {
  std::string line;
  for (;;) {
    uint8_t ch = ReadKeyChar();
    if (ch == 0) {
      ReadKeyChar();  // the scan code of an extended key: ignored
      continue;
    }
    if (ch == KeyEnter) {
      WriteText("\r\n");
      return line;
    }
    if (ch == KeyBackspace) {
      if (!line.empty()) EraseLast(line);
    } else if (ch == KeyEsc) {
      while (!line.empty()) EraseLast(line);
    } else if (ch >= ' ' && ch != 0x7F && static_cast<int>(line.size()) < MaxLineInput) {
      line.push_back(static_cast<char>(ch));
      WriteChar(static_cast<char>(ch));
    }
  }
}

}  // namespace screen
