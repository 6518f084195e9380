// The utility's dialogs: the help screen, the colour choice with its forty swatches, and the three
// number dialogs for the hot key, the explosion rate and the scroll rate.
#pragma once

#include <cstdint>

namespace prefs {

struct ColourChoice {
  uint8_t Background;
  uint8_t Foreground;
};

// Choice n (1-40): background (n - 1) / 5, foreground column (n - 1) % 5 of its row.
constexpr uint8_t ColourCombinations[8][5] = {
    {2, 10, 11, 14, 15},  // 0 black
    {2, 10, 11, 14, 15},  // 1 blue
    {0, 1, 11, 14, 15},   // 2 green
    {0, 1, 11, 14, 15},   // 3 cyan
    {3, 10, 11, 14, 15},  // 4 red
    {3, 10, 11, 14, 15},  // 5 magenta
    {0, 10, 11, 14, 15},  // 6 brown
    {0, 1, 4, 14, 15},    // 7 light grey
};

ColourChoice ColourOfChoice(int n);

void ShowUtilityHelp();
void ChooseColours();
void ChooseHotKey();
void ChooseExplodeRate();
void ChooseScrollRate();

// The number an answer stands for: its first two characters as a whole number, else 0.
int AnswerNumber(const char* answer);

}  // namespace prefs
