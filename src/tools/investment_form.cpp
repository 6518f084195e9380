#include "tools/investment_form.h"

#include <string>

#include "screen/keyboard.h"
#include "screen/sound.h"
#include "screen/text_output.h"
#include "screen/text_util.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "tools/investment_compute.h"
#include "tools/investment_export.h"
#include "tools/investment_macrs.h"
#include "tools/investment_screen.h"
#include "tools/numbers.h"

namespace tools {

namespace {

constexpr int Black = 0, Cyan = 3, Red = 4;
constexpr int FieldWindowWidth = 9;

state::InvestmentCase& Case() { return state::Image().Investment; }

void EmptyEditBuffer(state::InvestmentCase& c) {
  c.EditLength = 0;
  c.EditBuffer[0] = '\0';
}

// The window over the field, black on cyan, showing its stored text; the cursor at its start.
void OpenFieldWindow(const state::InvestmentCase& c) {
  const int column = c.FieldColumn[c.CurrentField], row = c.FieldRow[c.CurrentField];
  screen::SetWindow(1, 1, terminal::ScreenWidth, terminal::ScreenHeight);
  screen::MoveCursor(column, row);
  screen::SetWindow(column, row, column + FieldWindowWidth - 1, row);
  screen::SetBackground(Cyan);
  screen::SetForeground(Black);
  screen::ClearWindow();
  WriteFieldText(c.FieldText[c.CurrentField]);
  screen::MoveCursor(1, 1);
}

// The whole-number reading of the text within the bounds.
bool WholeWithin(std::string_view text, int32_t low, int32_t high, int32_t& value) {
  const WholeNumber w = ReadWholeNumber(text);
  value = w.Value;
  return w.ErrorPosition == 0 && w.Value >= low && w.Value <= high;
}

// A text read as a decimal number stays within the bounds; one that is not a decimal number
// counts as 0 and passes.
bool DecimalWithin(std::string_view text, double low, double high) {
  const DecimalNumber d = ReadDecimalNumber(text);
  return d.ErrorPosition != 0 || (d.Value >= low && d.Value <= high);
}

std::string Trimmed(std::string_view entry) { return screen::TrimBlanks(entry); }

// A numeric field keeps its entry whole or refuses it, so that what is computed is what was typed.
bool FitsField(const std::string& entry) { return entry.size() <= static_cast<size_t>(state::FieldTextMax); }

}  // namespace

const char* ErrorMessage(int f) {
  switch (f) {
    case state::field::Life: return "2 to 20 ";
    case state::field::DiscountRate: return "1 to 20 ";
    case state::field::TaxRate: return "0 to 80";
    default: return " Error ";
  }
}

bool AcceptEntry(state::InvestmentCase& c, std::string_view typed) {
  const int f = c.CurrentField;
  const std::string stored = c.FieldText[f];
  std::string entry(typed);
  // Every check reads the whole entry; a numeric entry longer than its field is refused.
  auto orStored = [&] {
    if (entry.empty()) entry = stored;
  };
  int32_t value = 0;
  switch (f) {
    case state::field::Name:
      if (entry.empty() && !c.ChangeMode) entry = "-";
      entry = entry.substr(0, state::NameTextMax);
      break;
    case state::field::Amount:
      orStored();
      entry = Trimmed(entry);
      if (!FitsField(entry)) return false;
      if (!WholeWithin(entry, 1, static_cast<int32_t>(MaxDollars), value)) return false;
      c.Amount = value;
      break;
    case state::field::Life:
      orStored();
      entry = Trimmed(entry);
      if (!FitsField(entry)) return false;
      if (!WholeWithin(entry, 2, state::MaxLifeYears, value)) return false;
      c.LifeYears = value;
      // No cash flow stays beyond the life, however the form got here.
      for (int later = state::FirstCashFlowField + value; later <= state::InvestmentFieldCount; ++later)
        c.FieldText[later][0] = '\0';
      break;
    case state::field::DiscountRate:
      orStored();
      entry = Trimmed(entry);
      if (!FitsField(entry)) return false;
      if (!WholeWithin(entry, 1, 20, value)) return false;
      c.DiscountRate = value;
      break;
    case state::field::TaxRate: {
      orStored();
      if (entry.empty() && !c.ChangeMode) entry = "0";
      entry = Trimmed(entry);
      if (!FitsField(entry)) return false;
      // A text that is not a whole number (12.5) reads 0 here; the computation reads it as a
      // decimal number, which must be a rate the form takes as well.
      const WholeNumber w = ReadWholeNumber(entry);
      value = w.ErrorPosition == 0 ? w.Value : 0;
      if (value < 0 || value > 80) return false;
      if (w.ErrorPosition != 0 && !DecimalWithin(entry, 0, 80)) return false;
      c.TaxRate = value;
      break;
    }
    case state::field::ResidualValue:
      if (entry.empty() && stored.empty()) SetFieldText(c, f, "0");
      if (entry.empty() && c.ChangeMode) entry = stored;
      // Any text that fits is taken, but a decimal number must be a dollar figure the report can
      // carry.
      if (!FitsField(entry) || !DecimalWithin(entry, -MaxDollars, MaxDollars)) return false;
      break;
    case state::field::DepreciationClass:
      orStored();
      entry = Trimmed(entry);
      if (!FitsField(entry)) return false;
      if (!WholeWithin(entry, 3, 20, value) || !IsMacrsClass(value)) return false;
      c.DepreciationClass = value;
      break;
    default: {  // the cash flows
      orStored();
      entry = Trimmed(entry);
      if (!FitsField(entry)) return false;
      const WholeNumber w = ReadWholeNumber(entry);
      if (w.ErrorPosition == 1) return false;
      if (w.ErrorPosition == 0 && w.Value > MaxDollars) return false;
      // Read as typed (45.05); an exponent form must stay a dollar figure too.
      if (w.ErrorPosition != 0 && !DecimalWithin(entry, -MaxDollars, MaxDollars)) return false;
      break;
    }
  }
  if (!entry.empty()) SetFieldText(c, f, entry);
  return true;
}

void ShowEntryError() {
  state::InvestmentCase& c = Case();
  screen::MoveCursor(1, 1);
  screen::SetBackground(Red);
  screen::WriteText(ErrorMessage(c.CurrentField));
  screen::ToneOn(220);
  screen::Pause(600);
  screen::ToneOff();
  screen::SetBackground(Cyan);
  screen::ClearWindow();
  EmptyEditBuffer(c);
}

void EditInvestmentFields() {
  state::InvestmentCase& c = Case();
  c.CurrentField = 1;
  // Where the entry goes on: a new entry, the field window opened again, the cursor back at the
  // start of the window, or the next key.
  enum class Step { NewEntry, OpenWindow, CursorHome, NextKey };
  Step step = Step::NewEntry;
  for (;;) {
    switch (step) {
      case Step::NewEntry:
        EmptyEditBuffer(c);
        [[fallthrough]];
      case Step::OpenWindow:
        OpenFieldWindow(c);
        [[fallthrough]];
      case Step::CursorHome:
        screen::MoveCursor(1, 1);
        [[fallthrough]];
      case Step::NextKey:
        break;
    }
    step = Step::NextKey;
    const uint8_t key = screen::ReadKeyChar();
    if (key == screen::KeyEsc) {
      c.LeaveRequested = true;
      ClearToolScreen();
      return;
    }
    if (key == screen::KeyEnter) {
      if (!AcceptEntry(c, std::string_view(c.EditBuffer, static_cast<size_t>(c.EditLength)))) {
        ShowEntryError();
        step = Step::CursorHome;
        continue;
      }
      ++c.CurrentField;
      ++c.EntriesAccepted;
      DrawInvestmentScreen();
      if (c.CurrentField == c.LifeYears + state::FirstCashFlowField) {
        c.ResultsReady = true;
        return;
      }
      step = Step::NewEntry;
    } else if (key == screen::KeyBackspace) {
      // The whole entry is erased.
      EmptyEditBuffer(c);
      screen::ClearWindow();
      step = Step::CursorHome;
    } else if (key == 0) {
      const uint8_t scan = screen::ReadKeyChar();
      if (scan == screen::scan::F1) {
        // The window shows the stored text again; what was typed is kept.
        ShowInstructions();
        DrawInvestmentScreen();
        step = Step::OpenWindow;
      } else if (scan == screen::scan::Left) {
        if (c.CurrentField > 1) --c.CurrentField;
        DrawInvestmentScreen();
        step = Step::NewEntry;
      }
    } else if (key == ExportKey) {
      // Ctrl+P prints the report under it; in a field it is neither typed nor acted on.
    } else {
      screen::WriteChar(static_cast<char>(key));
      if (c.EditLength < state::EditBufferMax) {
        c.EditBuffer[c.EditLength++] = static_cast<char>(key);
        c.EditBuffer[c.EditLength] = '\0';
      }
    }
  }
}

}  // namespace tools
