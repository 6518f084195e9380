// The topic viewer on any topic file: it shows a section or the missing-file message, never
// reads or writes past its buffer, and Esc always leaves it.
#include <cstdint>
#include <string>

#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "topics/topic_viewer.h"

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
  return 0;
}
