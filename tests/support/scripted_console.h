// The scripted console of the screen tests: keys come from a script, time is a virtual clock,
// tones are recorded, and checkpoints capture the surface while the program waits for a key.
#pragma once

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"

namespace testing_support {

// Thrown when the program waits for a key after the script has run out.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the script has no more keys") {}
};

struct ToneRecord {
  int Hertz;
  long StartMs;
  long DurationMs;  // -1 while still sounding
};

struct Snapshot {
  terminal::Frame Frame;
  long TimeMs = 0;
  long DurationMs = 0;  // for the frames of pauses: how long the pause was
};

// The text of a frame from the column, for the length (1-based).
std::string FrameText(const terminal::Frame& frame, int column, int row, int length);

class ScriptedConsole : public terminal::Console {
 public:
  terminal::VideoState Video;
  uint8_t StartAttr = 0x07;
  os::DosDate Date{2026, 12, 22};
  bool RecordSleeps = false;  // keep the frame shown at each pause

  // The script.
  void Key(terminal::KeyEvent key);
  void Checkpoint(const std::string& name);

  // What happened.
  long NowMs() const { return now_; }
  long SleptMs() const { return slept_; }
  int Presents() const { return presents_; }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  const std::vector<Snapshot>& Sleeps() const { return sleeps_; }
  const Snapshot& At(const std::string& name) const;
  bool Has(const std::string& name) const { return snapshots_.count(name) != 0; }
  size_t KeysLeft() const;

  terminal::VideoState DetectVideo() override { return Video; }
  uint8_t AttributeAtStart() override { return StartAttr; }
  void Present(const terminal::Frame& frame) override;
  bool PollKey(const terminal::Frame& frame, terminal::KeyEvent& key) override;
  terminal::KeyEvent WaitKey(const terminal::Frame& frame) override;
  void Sleep(const terminal::Frame& frame, int milliseconds) override;
  void ToneOn(int hertz) override;
  void ToneOff() override;
  os::DosDate Today() override { return Date; }

 private:
  struct Step {
    bool IsKey;
    terminal::KeyEvent Key;
    std::string Name;
  };
  void TakeCheckpoints(const terminal::Frame& frame);

  std::deque<Step> script_;
  std::map<std::string, Snapshot> snapshots_;
  std::vector<ToneRecord> tones_;
  std::vector<Snapshot> sleeps_;
  long now_ = 0;
  long slept_ = 0;
  int presents_ = 0;
  long idlePolls_ = 0;
};

}  // namespace testing_support
