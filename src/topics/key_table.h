// The key table: which section of which topic file each subject key names. A file's keys are
// listed in section order; key k of file X nn is section n, shown with the code "Xnn" n n+1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace topics {

constexpr int MaxSectionsPerFile = 11;

struct TopicFileKeys {
  char Letter;
  int Number;
  int Count;
  int Keys[MaxSectionsPerFile];
};

// clang-format off
constexpr TopicFileKeys KeyTable[] = {
    {'B', 1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {'B', 2, 11, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
    {'B', 3,  7, {22, 23, 24, 25, 26, 27, 28}},
    {'B', 4,  6, {33, 34, 35, 36, 37, 39}},
    {'O', 1, 11, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    {'O', 2,  5, {51, 52, 53, 54, 56}},
    {'O', 3,  5, {57, 58, 59, 60, 61}},
    {'R', 1,  8, {63, 64, 65, 66, 67, 68, 69, 70}},
    {'R', 2,  8, {71, 72, 73, 74, 75, 76, 77, 78}},
    {'P', 1,  9, {80, 81, 82, 83, 84, 85, 86, 87, 88}},
    {'I', 1,  6, {90, 91, 92, 93, 94, 95}},
    {'I', 2,  6, {96, 97, 98, 99, 100, 101}},
    {'M', 1,  5, {102, 103, 104, 105, 106}},
    {'M', 2,  4, {107, 108, 109, 110}},
    {'M', 3,  3, {111, 112, 113}},
    {'Y', 1,  7, {115, 116, 117, 118, 119, 120, 121}},
    {'A', 1,  3, {123, 124, 125}},
    {'A', 2,  5, {126, 127, 128, 129, 130}},
    {'L', 1, 10, {132, 133, 134, 135, 136, 137, 138, 139, 142, 143}},
    {'L', 2,  2, {144, 145}},
    {'L', 3,  2, {146, 147}},
    {'T', 1,  5, {151, 152, 153, 154, 157}},
    {'T', 2,  8, {158, 159, 160, 165, 166, 168, 169, 170}},
    {'T', 3,  2, {29, 30}},
    {'T', 4,  1, {31}},
    {'T', 5,  2, {32, 214}},
    {'T', 6,  2, {215, 216}},
    {'T', 7,  2, {217, 218}},
    {'T', 8,  2, {219, 220}},
    {'N', 1,  9, {172, 173, 174, 175, 176, 177, 178, 179, 180}},
    {'N', 2,  8, {181, 227, 182, 183, 184, 185, 186, 187}},
    {'N', 3, 11, {188, 189, 190, 231, 191, 192, 193, 233, 194, 195, 196}},
    {'N', 4,  4, {225, 197, 226, 224}},
    {'N', 5,  9, {198, 199, 200, 201, 202, 203, 204, 205, 206}},
    {'N', 6,  5, {208, 209, 210, 211, 212}},
    {'N', 7,  4, {213, 223, 221, 222}},
    {'B', 5,  3, {38, 55, 62}},
    {'O', 4,  1, {79}},
    {'Y', 2,  3, {89, 114, 122}},
    {'M', 4,  1, {131}},
    {'A', 3,  1, {140}},
    {'L', 4,  1, {141}},
    {'T', 9,  1, {148}},
};
// clang-format on

constexpr uint32_t IndexKey = 230;
constexpr uint32_t InvestmentKey = 235;
constexpr const char* GlossaryCode = "G010102";

// The seven-character TopicCode of a subject key (only the low 16 bits count), or none.
std::optional<std::string> TopicCodeForKey(uint32_t key);

// "BRIX" + letter + two digits.
std::string TopicFileName(char letter, int number);

}  // namespace topics
