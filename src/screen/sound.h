// Time and sound: Pause lets time pass without using the processor; the speaker's tone becomes
// the terminal bell (the console records frequency and duration).
#pragma once

#include "terminal/console.h"

namespace screen {

void Pause(int milliseconds);
// Below 19 Hz nothing sounds.
void ToneOn(int hertz);
void ToneOff();
// The BIOS beep of the bell character.
void Beep();
// The system's local date.
os::DosDate Today();

}  // namespace screen
