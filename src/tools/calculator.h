// The tape calculator: figures and action keys, a tape of twelve lines with its subtotal, and a
// memory register.
#pragma once

namespace tools {

// Runs the calculator until Q; leaves the whole screen cleared to white on blue.
void RunCalculator();

// The steps of the calculator, on the record in the program image.
void DrawCalculatorHelp();
void DrawCalculatorFrame();
void DrawTape();
void ClearTape();
// Applies a figure to the subtotal; false (nothing changed) when the result would not be a
// number the tape can show.
bool ApplyEntry(double value, char action);
void ShowRegister();

}  // namespace tools
