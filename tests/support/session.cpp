#include "support/session.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "screen/surface.h"
#include "state/program_end.h"
#include "state/program_image.h"
#include "os/dos_files.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

fs::path MakeTempRoot() {
  std::string pattern = (fs::temp_directory_path() / "brixley-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  return pattern;
}

}  // namespace

void ThrowProgramEnded(int exitCode, state::EndKind kind) {
  throw ProgramEnded{exitCode, kind == state::EndKind::WithMessage};
}

Session::Session() : Root(MakeTempRoot()), DataDir(Root / "brixdesk"), CurrentDir(Root / "work") {
  fs::create_directories(DataDir);
  fs::create_directories(CurrentDir);
  os::SetDosRoot(Root);
  os::SetDosCurrentDirectory(CurrentDir);
  state::ResetImage();
  screen::ScreenInit(Console);
}

Session::~Session() {
  std::error_code ec;
  fs::remove_all(Root, ec);
}

void Session::InstallSettings(std::string_view bytes) {
  WriteDataFile("brixopts.r", bytes);
  std::ofstream(CurrentDir / "brixopts.r", std::ios::binary).write(bytes.data(), bytes.size());
}

void Session::WriteDataFile(const std::string& name, std::string_view contents) {
  std::ofstream(DataDir / name, std::ios::binary).write(contents.data(), contents.size());
}

std::string Session::ReadDataFile(const std::string& name) const {
  std::ifstream in(DataDir / name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

Session& Session::Type(std::string_view characters) {
  for (char ch : characters) Char(static_cast<uint8_t>(ch));
  return *this;
}

Session& Session::Char(uint8_t ch, uint8_t shift) {
  Console.Key({ch, 0, shift});
  return *this;
}

Session& Session::Press(uint8_t scan, uint8_t shift) {
  Console.Key({0, scan, shift});
  return *this;
}

Session& Session::Enter() { return Char(13); }
Session& Session::Esc() { return Char(27); }

Session& Session::Check(const std::string& name) {
  Console.Checkpoint(name);
  return *this;
}

RunResult Session::Run(const std::function<void()>& program) {
  RunResult result;
  try {
    program();
    result.Returned = true;
  } catch (const ScriptEnded&) {
    result.ScriptEnded = true;
  } catch (const ProgramEnded& end) {
    result.Ended = true;
    result.ExitCode = end.ExitCode;
  }
  return result;
}

const terminal::Frame& Session::FrameAt(const std::string& checkpoint) const {
  return checkpoint.empty() ? screen::Surface() : Console.At(checkpoint).Frame;
}

std::string Session::Row(const std::string& checkpoint, int row) const {
  return Text(checkpoint, 1, row, terminal::ScreenWidth);
}

std::string Session::RowText(const std::string& checkpoint, int row) const {
  std::string text = Row(checkpoint, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Session::Text(const std::string& checkpoint, int column, int row, int length) const {
  return FrameText(FrameAt(checkpoint), column, row, length);
}

uint8_t Session::Attr(const std::string& checkpoint, int column, int row) const {
  return FrameAt(checkpoint).Cells[row - 1][column - 1].Attr;
}

uint8_t Session::CharAt(const std::string& checkpoint, int column, int row) const {
  return FrameAt(checkpoint).Cells[row - 1][column - 1].Char;
}

}  // namespace testing_support
