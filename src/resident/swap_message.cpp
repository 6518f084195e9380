#include "resident/swap_message.h"

#include <algorithm>

#include "machine/machine_calls.h"
#include "resident/engine.h"

namespace resident {

namespace {

// Blanks the row in the message attribute and writes the text from its third column.
void WriteRow(Engine& e, uint8_t page, uint8_t columns, uint8_t rowNumber, const char* text) {
  machine::Machine& m = e.M;
  machine::VideoSetCursor(m, page, rowNumber, 0);
  machine::VideoWriteCell(m, page, ' ', MessageAttr, columns);
  for (uint8_t column = 2; *text && column < columns; ++column, ++text) {
    machine::VideoSetCursor(m, page, rowNumber, column);
    machine::VideoWriteCell(m, page, static_cast<uint8_t>(*text), MessageAttr, 1);
  }
}

}  // namespace

void ShowSwapMessage(Engine& e, const char* text) {
  machine::Machine& m = e.M;
  machine::VideoModeInfo mode = machine::VideoGetMode(m);
  if (!machine::TextMode(mode.Mode)) return;
  SavedRow& row = e.Swap.Row;
  row.Page = mode.Page;
  row.Columns = std::min<uint8_t>(mode.Columns, 80);
  row.Cursor = machine::VideoGetCursor(m, row.Page);
  for (uint8_t column = 0; column < row.Columns; ++column) {
    machine::VideoSetCursor(m, row.Page, MessageRow, column);
    row.Cells[column] = machine::VideoReadCell(m, row.Page);
  }
  row.Saved = true;
  WriteRow(e, row.Page, row.Columns, MessageRow, text);
  machine::VideoSetCursor(m, row.Page, row.Cursor.Row, row.Cursor.Column);
}

void ShowFatalSwapMessage(Engine& e) {
  machine::Machine& m = e.M;
  machine::VideoModeInfo mode = machine::VideoGetMode(m);
  if (!machine::TextMode(mode.Mode)) return;
  uint8_t columns = std::min<uint8_t>(mode.Columns, 80);
  machine::VideoCursor cursor = machine::VideoGetCursor(m, mode.Page);
  WriteRow(e, mode.Page, columns, MessageRow - 1, FatalSwapMessage);
  WriteRow(e, mode.Page, columns, MessageRow, FatalSwapNote);
  machine::VideoSetCursor(m, mode.Page, cursor.Row, cursor.Column);
}

void RestoreMessageRow(Engine& e) {
  machine::Machine& m = e.M;
  SavedRow& row = e.Swap.Row;
  if (!row.Saved) return;
  for (uint8_t column = 0; column < row.Columns; ++column) {
    machine::VideoSetCursor(m, row.Page, MessageRow, column);
    uint16_t cell = row.Cells[column];
    machine::VideoWriteCell(m, row.Page, static_cast<uint8_t>(cell),
                             static_cast<uint8_t>(cell >> 8), 1);
  }
  machine::VideoSetCursor(m, row.Page, row.Cursor.Row, row.Cursor.Column);
  row.Saved = false;
}

}  // namespace resident
