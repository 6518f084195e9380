#include "support/scripted_console.h"

namespace testing_support {

std::string FrameText(const terminal::Frame& frame, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= terminal::ScreenWidth; ++c)
    text.push_back(static_cast<char>(frame.Cells[row - 1][c - 1].Char));
  return text;
}

void ScriptedConsole::Key(terminal::KeyEvent key) { script_.push_back({true, key, {}}); }

void ScriptedConsole::Checkpoint(const std::string& name) {
  script_.push_back({false, {}, name});
}

const Snapshot& ScriptedConsole::At(const std::string& name) const {
  auto it = snapshots_.find(name);
  if (it == snapshots_.end()) throw std::out_of_range("no checkpoint named " + name);
  return it->second;
}

size_t ScriptedConsole::KeysLeft() const {
  size_t keys = 0;
  for (const Step& step : script_) keys += step.IsKey;
  return keys;
}

void ScriptedConsole::Present(const terminal::Frame&) { ++presents_; }

void ScriptedConsole::TakeCheckpoints(const terminal::Frame& frame) {
  while (!script_.empty() && !script_.front().IsKey) {
    snapshots_[script_.front().Name] = Snapshot{frame, now_};
    script_.pop_front();
  }
}

bool ScriptedConsole::PollKey(const terminal::Frame&, terminal::KeyEvent& key) {
  // A checkpoint stands for the user looking at the screen: no key is waiting before it.
  if (script_.empty() || !script_.front().IsKey) {
    // A program that spins on a key test without waiting would never end: stop it.
    if (++idlePolls_ > 1000000) throw std::runtime_error("the program polls for keys in a loop");
    return false;
  }
  idlePolls_ = 0;
  key = script_.front().Key;
  script_.pop_front();
  return true;
}

terminal::KeyEvent ScriptedConsole::WaitKey(const terminal::Frame& frame) {
  ++presents_;
  idlePolls_ = 0;
  TakeCheckpoints(frame);
  if (script_.empty()) throw ScriptEnded();
  terminal::KeyEvent key = script_.front().Key;
  script_.pop_front();
  return key;
}

void ScriptedConsole::Sleep(const terminal::Frame& frame, int milliseconds) {
  ++presents_;
  if (RecordSleeps) sleeps_.push_back(Snapshot{frame, now_, milliseconds});
  now_ += milliseconds;
  slept_ += milliseconds;
}

void ScriptedConsole::ToneOn(int hertz) {
  if (!tones_.empty() && tones_.back().DurationMs < 0) ToneOff();
  tones_.push_back({hertz, now_, -1});
}

void ScriptedConsole::ToneOff() {
  if (!tones_.empty() && tones_.back().DurationMs < 0)
    tones_.back().DurationMs = now_ - tones_.back().StartMs;
}

}  // namespace testing_support
