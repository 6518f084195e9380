// Leaving the utility menu saves the settings; where they cannot be saved, row 25 says so with
// the file and the reason, and the values chosen stay in force.
#include <gtest/gtest.h>

#include <filesystem>

#include "prefs/utility_menu.h"
#include "state/program_image.h"
#include "state/settings.h"
#include "support/session.h"

using testing_support::Session;

namespace {

namespace fs = std::filesystem;

struct Utility : Session {
  Utility() {
    InstallSettings();
    Run(state::LoadStartupSettings);
    Run(state::LoadSettings);
  }
};

TEST(UtilityMenu, LeavingSavesTheSettings) {
  Utility s;
  state::Image().Settings.TextColor = 2;
  s.Esc();
  EXPECT_TRUE(s.Run(prefs::RunUtilityMenu).Returned);
  EXPECT_EQ(s.ReadDataFile("brixopts.r")[3], '\x02');
}

// Mode 0444: nobody may write it, root included.
TEST(UtilityMenu, AReadOnlyFileIsNotWrittenRow25SaysWhyAndTheValuesStay) {
  Utility s;
  fs::path file = s.DataDir / "brixopts.r";
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  state::Image().Settings.TextColor = 2;
  s.Esc().Check("note").Char(' ');
  EXPECT_TRUE(s.Run(prefs::RunUtilityMenu).Returned);
  std::string note = s.RowText("note", 25);
  const std::string lead = " Settings not saved, kept for this run: ";
  const std::string tail = file.string() + ": Permission denied";
  // The whole path where it fits, else its end after "...".
  EXPECT_EQ(note, lead.size() + tail.size() <= 79
                      ? lead + tail
                      : lead + "..." + tail.substr(tail.size() - (79 - lead.size() - 3)));
  EXPECT_EQ(s.Attr("note", 1, 25), 0x70);
  EXPECT_EQ(s.ReadDataFile("brixopts.r")[3], '\x0e');
  EXPECT_EQ(state::Image().Settings.TextColor, 2);
}

}  // namespace
