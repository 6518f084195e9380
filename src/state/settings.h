// The settings record: the seven bytes of brixopts.r, the viewer mode, and what is derived from
// them at load time (drive letter, hot key). The file is read at start-up and written back when
// the utility menu closes.
#pragma once

#include <cstdint>
#include <string>

#include "os/dos_files.h"

namespace state {

constexpr int SettingsFileBytes = 7;

struct Settings {
  uint8_t Valid = 0;
  uint8_t ExplodeRate = 0;  // the user's rate minus one, 0-19
  uint8_t BackColor = 0;
  uint8_t TextColor = 0;
  uint8_t ScrollRate = 0;   // milliseconds, 1-99
  uint8_t HotKeyChoice = 0; // 1-12
  uint8_t DataDrive = 0;    // 1 = C ... 24 = Z
  char ViewerMode = 'M';    // 'M' a subject, 'G' the glossary; never stored
};

// Derived at load time; a value outside its range leaves these as they were.
struct DerivedSettings {
  char DriveLetter = 0;  // 0 while empty
  uint16_t HotKeyWord = 0;
  char HotKeyName[24] = {};
};

struct HotKey {
  uint16_t Word;
  const char* Name;
};

// HotKeyChoice 1-12 -> HotKeyWord (shift mask high, scan code low) and its name.
constexpr HotKey HotKeyTable[12] = {
    {0x080F, "Alt + Tab"},        {0x0847, "Alt + Home"},         {0x0849, "Alt + PgUp"},
    {0x0851, "Alt + PgDn"},       {0x0845, "Alt + Num Lock"},     {0x0846, "Alt + Scroll Lock"},
    {0x040F, "Ctrl + Tab"},       {0x0447, "Ctrl + Home"},        {0x0449, "Ctrl + PgUp"},
    {0x0451, "Ctrl + PgDn"},      {0x0445, "Ctrl + Num Lock"},    {0x0446, "Ctrl + Scroll Lock"},
};

// Whether the hot key of a choice 1-12 can reach the program from a terminal: Num Lock and
// Scroll Lock (with Alt or Ctrl) are never reported by a terminal without the kitty keyboard
// protocol, so choices 5, 6, 11 and 12 cannot.
constexpr bool HotKeyCanArrive(int choice) {
  if (choice < 1 || choice > 12) return false;
  uint8_t scan = static_cast<uint8_t>(HotKeyTable[choice - 1].Word & 0xFF);
  return scan != 0x45 && scan != 0x46;
}

// Reads brixopts.r from the current directory, keeps only DataDrive, derives DriveLetter.
// False when the file cannot be read or is short: its message is written, with a line with the
// file's path and the reason, and the program is to end (exit status 1, the message kept). A
// file the user may not write is read as any other.
[[nodiscard]] bool LoadStartupSettings();
// Reads DriveLetter:\brixdesk\brixopts.r into Settings, derives the hot key and the drive
// letter, sets ViewerMode to 'M' and raises TitlePending. False when the file cannot be read:
// its message (and the path and reason) is written, and the program is to end as above.
[[nodiscard]] bool LoadSettings();
// Writes the seven bytes (Valid always 1) to DriveLetter:\brixdesk\brixopts.r. False, with the
// file and the reason where asked, when it cannot be written (a read-only file is never
// written); the values stay in force for the run either way.
bool SaveSettings(os::FileFailure* failure = nullptr);

// DriveLetter (possibly empty) + ":\brixdesk\".
std::string DataDirectory();
// DriveLetter (possibly empty) + ":\BrixDesk\" + name: the path of a topic file.
std::string TopicFilePath(const std::string& name);
std::string DriveLetterText();
std::string HotKeyNameText();

}  // namespace state
