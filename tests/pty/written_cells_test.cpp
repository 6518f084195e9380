// Cells written through the video BIOS reach the terminal together: one write for all of them,
// the cursor moved only where they do not follow each other, the colour set only where it changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "pty/popup_console.h"

namespace {

// A host not yet running: what it shows goes straight to standard output.
std::unique_ptr<pty::Host, pty::HostDeleter> host = pty::MakePtyHost();

// What ShowWrittenCells writes to standard output (a pipe here).
std::string Shown(const std::function<void()>& write) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  int saved = dup(STDOUT_FILENO);
  dup2(pipeFds[1], STDOUT_FILENO);
  write();
  pty::ShowWrittenCells(*host);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipeFds[0]);
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WrittenCells, ARowOfAMessageIsOneRunWithItsColourOnce) {
  std::string out = Shown([] {
    // As the swap message writes its row: blanks over the row, then the text over them.
    for (int column = 1; column <= 80; ++column)
      pty::ShowCellOnTerminal(*host, column, 25, {' ', 0x4F});
    const std::string text = "Swapping out...";
    for (size_t i = 0; i < text.size(); ++i)
      pty::ShowCellOnTerminal(*host, static_cast<int>(i) + 3, 25,
                              {static_cast<uint8_t>(text[i]), 0x4F});
  });
  EXPECT_EQ(out.find("\x1b[25;1H"), 0u);
  EXPECT_EQ(Count(out, "H"), 1u);      // one cursor move
  EXPECT_EQ(Count(out, "m"), 1u);      // one colour
  EXPECT_NE(out.find("  Swapping out...   "), std::string::npos);
  EXPECT_EQ(Shown([] {}), "");         // nothing left to show
}

TEST(WrittenCells, CellsApartGetTheirOwnMovesAndColours) {
  std::string out = Shown([] {
    pty::ShowCellOnTerminal(*host, 5, 2, {'a', 0x07});
    pty::ShowCellOnTerminal(*host, 6, 2, {'b', 0x70});
    pty::ShowCellOnTerminal(*host, 1, 1, {'c', 0x70});
  });
  // In screen order: the cell of row 1 first, then the two of row 2 (one move for both).
  EXPECT_EQ(Count(out, "H"), 2u);
  EXPECT_LT(out.find('c'), out.find('a'));
  EXPECT_LT(out.find('a'), out.find('b'));
  EXPECT_EQ(Count(out, "m"), 3u);
}

}  // namespace
