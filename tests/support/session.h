// A scripted session for screen tests: the kit on a scripted console with a virtual clock, a DOS
// root in a temporary directory, the program's records reset. A scenario reads like what a user
// does:
//
//   Session s;
//   s.InstallSettings();
//   s.Type("B").Press(scan::Down).Enter().Check("trial balance").Esc();
//   s.Run([] { app::RunMainLoop(); });
//   EXPECT_EQ(s.Row("trial balance", 2), "  TRIAL BALANCE");
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "state/program_end.h"
#include "support/scripted_console.h"

namespace testing_support {

// Thrown by the test end handler when the program ends.
struct ProgramEnded {
  int ExitCode;
  bool WithMessage;
};
// The test end handler, for the start-up's links: throws ProgramEnded, which Run catches.
[[noreturn]] void ThrowProgramEnded(int exitCode, state::EndKind kind);

// How a run of the program under test finished.
struct RunResult {
  bool ScriptEnded = false;   // waited for a key after the last one
  bool Ended = false;         // the program ended (the links' end)
  int ExitCode = -1;
  bool Returned = false;      // the function returned
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ScriptedConsole Console;
  std::filesystem::path Root;       // the DOS root: C:\ and every other drive
  std::filesystem::path DataDir;    // Root/brixdesk
  std::filesystem::path CurrentDir; // the current directory of the program (Root/work)

  // Writes brixopts.r with the given seven bytes into the data directory and the current
  // directory (defaults: the shipped settings).
  void InstallSettings(std::string_view bytes = std::string_view("\x01\x04\x01\x0e\x0a\x02\x01", 7));
  void WriteDataFile(const std::string& name, std::string_view contents);
  std::string ReadDataFile(const std::string& name) const;

  // Keys.
  Session& Type(std::string_view characters);      // ordinary keys, one per character
  Session& Char(uint8_t ch, uint8_t shift = 0);    // one ordinary key
  Session& Press(uint8_t scan, uint8_t shift = 0); // one extended key (0, then scan)
  Session& Enter();
  Session& Esc();
  Session& Check(const std::string& name);          // capture when the program next waits

  // Runs the program function until it returns, ends, or waits after the last key.
  RunResult Run(const std::function<void()>& program);

  // Reading a checkpoint ("" reads the surface as it is now). Rows and columns are 1-based.
  std::string Row(const std::string& checkpoint, int row) const;
  std::string RowText(const std::string& checkpoint, int row) const;  // trailing blanks dropped
  std::string Text(const std::string& checkpoint, int column, int row, int length) const;
  uint8_t Attr(const std::string& checkpoint, int column, int row) const;
  uint8_t CharAt(const std::string& checkpoint, int column, int row) const;
  const terminal::Frame& FrameAt(const std::string& checkpoint) const;
};

}  // namespace testing_support
