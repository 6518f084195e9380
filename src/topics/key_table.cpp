#include "topics/key_table.h"

#include <cstdio>

namespace topics {

std::string TopicFileName(char letter, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "BRIX%c%02d", letter, number % 100);
  return name;
}

std::optional<std::string> TopicCodeForKey(uint32_t key) {
  uint32_t wanted = key & 0xFFFF;
  for (const TopicFileKeys& file : KeyTable)
    for (int i = 0; i < file.Count; ++i)
      if (static_cast<uint32_t>(file.Keys[i]) == wanted) {
        char code[32];
        std::snprintf(code, sizeof code, "%c%02d%02d%02d", file.Letter, file.Number % 100,
                      (i + 1) % 100, (i + 2) % 100);
        return std::string(code);
      }
  return std::nullopt;
}

}  // namespace topics
