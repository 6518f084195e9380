// The topic viewer on any topic file: it shows a section or the missing-file message, never
// reads or writes past its buffer, and Esc always leaves it; its finds, links and history on the
// same file likewise.
#include <cstdint>
#include <string>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topics/topic_viewer.h"

namespace {

// Takes the keys a run left in the script (a run the file ended early), so that every input
// starts from the same script.
void DropKeysLeft(testing_support::Session& session) {
  session.Run([] {
    for (;;) screen::ReadKeyChar();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::Session* session = [] {
    auto* s = new testing_support::Session;
    s->InstallSettings();
    s->Run(state::LoadStartupSettings);
    s->Run(state::LoadSettings);
    return s;
  }();
  session->WriteDataFile("BRIXB01", std::string(reinterpret_cast<const char*>(data), size));
  session->Press(screen::scan::PgDn).Press(screen::scan::Down).Press(screen::scan::PgUp);
  session->Press(screen::scan::F2).Esc().Esc();
  session->Run([] { (void)topics::ShowTopic("B010203"); });
  DropKeysLeft(*session);
  // Links of any "See also" list, followed and gone back from; a find stepped round.
  session->Char(screen::KeyTab).Char(screen::KeyTab).Press(screen::scan::ShiftTab, screen::shift::LeftShift);
  session->Enter().Char(screen::KeyTab).Enter().Char(screen::KeyBackspace);
  session->Press(screen::scan::Left, screen::shift::Alt).Press(screen::scan::PgDn);
  session->Char('/').Type("e").Enter().Char('n').Char('n').Char('N').Esc().Esc().Esc();
  session->Run([] { (void)topics::ShowTopic("B010102"); });
  DropKeysLeft(*session);
  return 0;
}
