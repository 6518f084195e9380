#include "state/settings.h"

#include <cstring>
#include <string_view>

#include "screen/text_output.h"
#include "screen/window.h"
#include "state/program_image.h"
#include "os/dos_files.h"

namespace state {

namespace {

constexpr std::string_view SettingsFileName = "brixopts.r";

// The seven lines of a settings failure after the empty first line; the fourth is empty.
constexpr std::string_view StartupFailure[] = {
    "   The brixopts.r file has been moved or damaged.",
    "   All files for Brixley need to be in the same",
    "   subdirectory (\\brixdesk).                             ",
    "",
    "   Program has been aborted.  You may need to reload      ",
    "   Brixley                                                ",
};

constexpr std::string_view DataFailure[] = {
    "   The brixopts.r file has been moved or damaged.  All ",
    "   Brixley files need to be in the same",
    "   subdirectory (\\brixdesk).                             ",
    "",
    "   Program has been aborted.  You may need to reload      ",
    "   Brixley                                                ",
};

static_assert(StartupFailure[2].size() == 57 && StartupFailure[4].size() == 58 &&
              StartupFailure[5].size() == 58 && DataFailure[5].size() == 58);

// The message, then a line with the file's path and why it could not be used; false, for the
// caller to return.
bool ReportFailure(const std::string_view (&lines)[6],
                               const os::FileFailure& failure) {
  screen::ClearWindow();
  screen::WriteLine();
  for (std::string_view line : lines) screen::WriteLine(line);
  screen::WriteLine("   " + failure.Path + ": " + failure.Reason);
  return false;
}

void DeriveDriveLetter() {
  uint8_t drive = Image().Settings.DataDrive;
  if (drive >= 1 && drive <= 24) Image().Derived.DriveLetter = static_cast<char>('C' + drive - 1);
}

void DeriveHotKey() {
  uint8_t choice = Image().Settings.HotKeyChoice;
  if (choice < 1 || choice > 12) return;
  const HotKey& key = HotKeyTable[choice - 1];
  DerivedSettings& derived = Image().Derived;
  derived.HotKeyWord = key.Word;
  std::strncpy(derived.HotKeyName, key.Name, sizeof derived.HotKeyName - 1);
}

std::string SettingsPath() { return DataDirectory() + std::string(SettingsFileName); }

}  // namespace

std::string DriveLetterText() {
  char letter = Image().Derived.DriveLetter;
  return letter ? std::string(1, letter) : std::string();
}

std::string HotKeyNameText() { return Image().Derived.HotKeyName; }

std::string DataDirectory() { return DriveLetterText() + ":\\brixdesk\\"; }

std::string TopicFilePath(const std::string& name) {
  return DriveLetterText() + ":\\BrixDesk\\" + name;
}

bool LoadStartupSettings() {
  std::string bytes;
  os::FileFailure failure;
  // A file the user may not write is read all the same: it is used, never written.
  if (!os::ReadDosFile(SettingsFileName, false, bytes, &failure))
    return ReportFailure(StartupFailure, failure);
  if (bytes.size() < SettingsFileBytes) {
    auto path = os::ResolveDosPath(SettingsFileName);
    failure.Path = path ? path->string() : std::string(SettingsFileName);
    failure.Reason =
        std::to_string(bytes.size()) + " bytes, fewer than " + std::to_string(SettingsFileBytes);
    return ReportFailure(StartupFailure, failure);
  }
  Image().Settings.DataDrive = static_cast<uint8_t>(bytes[6]);
  DeriveDriveLetter();
  return true;
}

bool LoadSettings() {
  Settings& settings = Image().Settings;
  settings.ViewerMode = 'M';
  Image().TitlePending = true;
  std::string bytes;
  os::FileFailure failure;
  if (!os::ReadDosFile(SettingsPath(), false, bytes, &failure))
    return ReportFailure(DataFailure, failure);
  // Only the opening is tested: a short file leaves the fields past its end as they were.
  uint8_t* fields[SettingsFileBytes] = {&settings.Valid,        &settings.ExplodeRate,
                                        &settings.BackColor,    &settings.TextColor,
                                        &settings.ScrollRate,   &settings.HotKeyChoice,
                                        &settings.DataDrive};
  for (size_t i = 0; i < SettingsFileBytes && i < bytes.size(); ++i)
    *fields[i] = static_cast<uint8_t>(bytes[i]);
  DeriveHotKey();
  DeriveDriveLetter();
  return true;
}

bool SaveSettings(os::FileFailure* failure) {
  const Settings& s = Image().Settings;
  const char record[SettingsFileBytes] = {
      1,
      static_cast<char>(s.ExplodeRate),
      static_cast<char>(s.BackColor),
      static_cast<char>(s.TextColor),
      static_cast<char>(s.ScrollRate),
      static_cast<char>(s.HotKeyChoice),
      static_cast<char>(s.DataDrive),
  };
  return os::ReplaceDosFile(SettingsPath(), std::string_view(record, SettingsFileBytes),
                                  failure);
}

}  // namespace state
