#include "app/plain_output.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "state/program_end.h"

namespace app {

namespace {

bool Write(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

int outputError = 0;  // the first failure writing standard output (an errno value)
bool reported = false;
bool closed = false;

void NoteFailure(int error) {
  if (outputError == 0) outputError = error != 0 ? error : EIO;
}

bool Report() {
  if (outputError != 0 && !reported) {
    reported = true;
    std::fprintf(stderr, "brixl: write error: %s\n", std::strerror(outputError));
    std::fflush(stderr);
  }
  return outputError == 0;
}

}  // namespace

void PrintOut(std::string_view text) {
  errno = 0;
  if (outputError == 0 && !Write(stdout, text)) NoteFailure(errno);
}

bool FlushStandardOutput() {
  if (!closed && outputError == 0) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) NoteFailure(errno);
  }
  return Report();
}

bool CloseStandardOutput() {
  if (closed) return Report();
  bool pending = __fpending(stdout) != 0;
  FlushStandardOutput();
  closed = true;
  errno = 0;
  // A standard output that was never open is no failure when nothing was to be written to it.
  if (std::fclose(stdout) != 0 && (pending || errno != EBADF)) NoteFailure(errno);
  return Report();
}

void EndPrinted(const StartLinks& links) {
  EndProgram(links, FlushStandardOutput() ? ExitDone : ExitFailed, state::EndKind::Quiet);
}

void EndRefused(const StartLinks& links, int exitCode, std::string_view message, const std::vector<std::string>& offered) {
  if (!FlushStandardOutput()) exitCode = ExitFailed;
  std::string text = "brixl: " + std::string(message) + "\n";
  for (const std::string& name : offered) text += "  " + name + "\n";
  // Standard error is where a failure would be told: nothing is left to tell it with.
  Write(stderr, text);
  std::fflush(stderr);
  EndProgram(links, exitCode, state::EndKind::Quiet);
}

}  // namespace app
