// Going resident: the program's present size, and StayResidentSwapped, which keeps the heap
// consistent in the smaller block, gives back the run-time library's vectors, sets up the swap
// store and leaves only the resident stub in memory.
#pragma once

#include <cstdint>

namespace resident {

struct Engine;

// The heap's current top minus the PSP, plus one: the program's size in paragraphs.
uint16_t ProgramParagraphs(Engine& e);
// True when the program is resident: the machine's host runs it from here. False when it could
// not go resident.
bool StayResidentSwapped(Engine& e, uint16_t keepParagraphs, uint8_t exitCode,
                         const char* swapFile1, const char* swapFile2, bool swap);

}  // namespace resident
