#include "topics/viewer_marks.h"

#include "screen/surface.h"
#include "state/program_image.h"

namespace topics {

namespace {

constexpr uint8_t White = 15, Black = 0;

uint8_t Reversed(uint8_t attr) {
  return static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) | (attr & 0x80));
}

// The first of the backgrounds that is neither the page's background nor its text colour (the
// background of the reversed matches), so that the look differs from both.
uint8_t OtherBackground(uint8_t pageAttr, const uint8_t (&choices)[3]) {
  const uint8_t back = (pageAttr >> 4) & 0x07, text = pageAttr & 0x07;
  for (uint8_t choice : choices)
    if (choice != back && choice != text) return choice;
  return choices[0];
}

}  // namespace

uint8_t MarkedAttr(uint8_t pageAttr, MarkLook look) {
  switch (look) {
    case MarkLook::Match:
      return Reversed(pageAttr);
    case MarkLook::CurrentMatch:
      // Bright white on red (else brown, else green): bold and reversed on a monochrome screen,
      // where the other matches are reversed only.
      return static_cast<uint8_t>(OtherBackground(pageAttr, {4, 6, 2}) << 4 | White);
    case MarkLook::SelectedLink:
      // Black on cyan (else light grey, else green), as the fields of a form.
      return static_cast<uint8_t>(OtherBackground(pageAttr, {3, 7, 2}) << 4 | Black);
  }
  return pageAttr;
}

void MarkOnPage(int line, int column, int length, MarkLook look) {
  const state::TopicBuffer& b = state::Image().Topic;
  if (line < b.TopLine || line >= b.TopLine + state::PageLines || line > b.SectionLast) return;
  const int row = FirstTextRow + line - b.TopLine;
  // The row's first column, a blank before the line, is never marked: it holds the page's look.
  const uint8_t page = screen::GetCell(1, row).Attr;
  for (int i = column; i < column + length && i < state::TopicLineLength; ++i) {
    const int screenColumn = FirstTextColumn + i;
    const terminal::Cell cell = screen::GetCell(screenColumn, row);
    screen::PutCell(screenColumn, row, cell.Char, MarkedAttr(page, look));
  }
}

}  // namespace topics
