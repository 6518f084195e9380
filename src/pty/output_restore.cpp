#include "pty/output_restore.h"

#include <algorithm>

namespace pty {

namespace {

// The input modes with their DEC private mode numbers.
struct InputModeNumber {
  uint16_t Bit;
  int Mode;
};
constexpr InputModeNumber InputModeNumbers[] = {
    {MouseX10, 9},     {MouseNormal, 1000}, {MouseHighlight, 1001}, {MouseButton, 1002},
    {MouseAny, 1003},  {FocusEvents, 1004}, {BracketedPaste, 2004},
};

void AppendMode(std::string& out, int mode, bool set) {
  out += "\x1b[?" + std::to_string(mode) + (set ? "h" : "l");
}

void AppendInputModes(std::string& out, uint16_t modes, bool set) {
  for (const InputModeNumber& m : InputModeNumbers)
    if (modes & m.Bit) AppendMode(out, m.Mode, set);
}

}  // namespace

std::string PopupStateBytes(const OutputState& state) {
  std::string out(EndAnyStringBytes());
  out += "\x1b(B\x0f";  // G0 ASCII, shifted in
  out += "\x1b[4l\x1b[?6l\x1b[r";  // no insert, no origin mode, the whole screen scrolls
  out += "\x1b[?7h\x1b[0m";
  if (state.LeftRightMode) AppendMode(out, 69, false);  // and the margins with it
  if (state.ReverseScreen) AppendMode(out, 5, false);
  AppendInputModes(out, state.InputModes, false);
  if (state.ModifyOtherKeys != 0) out += "\x1b[>4m";
  if (!state.Link.empty()) out += "\x1b]8;;\x1b\\";  // the pop-up's cells link nowhere
  return out;
}

std::string ShellStateBytes(const OutputState& state, const ShellCursor& cursor) {
  std::string out;
  bool region = state.RegionTop != 0 || state.RegionBottom != 0;
  int top = region ? state.RegionTop : 1;
  int bottom = region ? state.RegionBottom : state.Rows;
  if (region) out += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  bool margins = state.MarginLeft != 0 || state.MarginRight != 0;
  int left = margins ? state.MarginLeft : 1;
  int right = margins ? state.MarginRight : state.Columns;
  if (state.LeftRightMode) AppendMode(out, 69, true);
  if (margins) out += "\x1b[" + std::to_string(left) + ";" + std::to_string(right) + "s";
  if (state.Origin) AppendMode(out, 6, true);
  // In origin mode the cursor's place counts from the region's top and the left margin, and
  // stays within them.
  int row = cursor.Row + 1, column = cursor.Column + 1;
  if (state.Origin) {
    row = std::clamp(row, top, bottom) - top + 1;
    column = std::clamp(column, left, right) - left + 1;
  }
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  // Writing the last cell again leaves the cursor waiting to wrap, as the shell left it.
  if (state.PendingWrap && state.AutoWrap && !cursor.CellUnder.empty()) out += cursor.CellUnder;
  out += OutputPenSgr(state.Pen);
  const OutputState fresh;
  for (size_t g = 0; g < state.Designations.size(); ++g)
    if (state.Designations[g] != fresh.Designations[g]) out += "\x1b" + state.Designations[g];
  if (state.Shift == 1) out += "\x0e";
  if (state.Shift == 2) out += "\x1bn";
  if (state.Shift == 3) out += "\x1bo";
  if (state.Insert) out += "\x1b[4h";
  if (!state.AutoWrap) AppendMode(out, 7, false);
  if (state.ReverseScreen) AppendMode(out, 5, true);
  AppendInputModes(out, state.InputModes, true);
  if (state.ModifyOtherKeys != 0) out += "\x1b[>4;" + std::to_string(state.ModifyOtherKeys) + "m";
  // A shape the shell never set stays the terminal's own: none is sent.
  if (state.CursorShapeSet) out += "\x1b[" + std::to_string(state.CursorShape) + " q";
  AppendMode(out, 25, state.CursorVisible);
  if (!state.Link.empty()) out += "\x1b]" + state.Link + "\x1b\\";
  return out;
}

}  // namespace pty
