#include "peers/viewer_bytes.h"

#include <cstdlib>
#include <fstream>

#include "peers/pty_peer.h"
#include "screen/keyboard.h"
#include "state/program_image.h"
#include "support/session.h"
#include "terminal/terminal_output.h"
#include "topic_check.h"
#include "topics/topic_viewer.h"

namespace peers {

namespace {

constexpr int Downs = 10;

std::vector<std::string> ShippedTopic() {
  std::ifstream in(std::string(SOURCE_DIR) + "/data/topics/BRIXB01.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

ViewerBytes MeasureViewer(const std::string& directory, const std::vector<std::string>& environment) {
  ViewerBytes result;
  testing_support::Session s;
  s.InstallSettings();
  s.Run(state::LoadStartupSettings);
  s.Run(state::LoadSettings);
  s.WriteDataFile("BRIXB01", topic_tools::PackTopic(ShippedTopic()));
  // Ten Downs (the lines that come in differ in length), then a PgDn.
  s.Check("down0");
  for (int i = 1; i <= Downs; ++i) s.Press(screen::scan::Down).Check("down" + std::to_string(i));
  s.Press(screen::scan::PgDn).Check("page").Esc();
  std::string text;
  s.Run([] {
    (void)topics::ShowTopic("B010910");
  });
  const state::TopicBuffer& b = state::Image().Topic;
  for (int line = b.SectionFirst; line <= b.SectionLast; ++line)
    text += std::string("  ") + b.Lines[line] + "\n";
  terminal::TerminalCaps caps{terminal::ColourSupport::Palette256, true};
  caps.ScrollRows = true;
  // As the console renders them, one after another: the colours the last frame left are known.
  int pen = -1;
  terminal::RenderFrame(nullptr, s.FrameAt("down0"), caps, &pen);
  for (int i = 1; i <= Downs; ++i)
    result.Down += terminal::RenderFrame(&s.FrameAt("down" + std::to_string(i - 1)),
                                         s.FrameAt("down" + std::to_string(i)), caps, &pen).size();
  result.Down /= Downs;
  const std::string last = "down" + std::to_string(Downs);
  int rewritePen = pen;
  result.PageDown = terminal::RenderFrame(&s.FrameAt(last), s.FrameAt("page"), caps, &pen).size();
  caps.ScrollRows = false;
  result.PageRewrite =
      terminal::RenderFrame(&s.FrameAt(last), s.FrameAt("page"), caps, &rewritePen).size();

  if (std::system("command -v less >/dev/null 2>&1") != 0) return result;
  std::string file = directory + "/section.txt";
  std::ofstream(file) << text;
  PtyPeer less;
  std::vector<std::string> env = environment;
  env.push_back("LESS=");
  env.push_back("LESSHISTFILE=-");
  if (!StartPeer(less, {"less", "section.txt"}, 25, 80, directory, env)) return result;
  ReadUntilQuiet(less, 300, 5000);
  for (int i = 0; i < Downs; ++i) {
    WriteAll(less, "j");
    result.LessDown += ReadUntilQuiet(less, 300, 5000);
  }
  result.LessDown /= Downs;
  WriteAll(less, " ");
  result.LessPageDown = ReadUntilQuiet(less, 300, 5000);
  WriteAll(less, "q");
  ReadUntilQuiet(less, 100, 1000);
  StopPeer(less);
  return result;
}

}  // namespace peers
