// The key decoder: the escape parser cuts the bytes into tokens, the key tables name them. The
// bytes are parsed one at a time as keys are asked for, so that what is pushed waits as bytes.
#include "terminal/key_decoder.h"

namespace terminal {

KeyDecoder::KeyDecoder(const char* term) : parser_(term) {
  sink_ = [this](const InputToken& token) {
    KeyEvent key;
    if (NameKey(token, key)) keys_.push_back(key);
  };
}

void KeyDecoder::Push(std::string_view bytes) {
  if (start_ == backlog_.size() || start_ > backlog_.size() / 2) {
    backlog_.erase(0, start_);
    start_ = 0;
  }
  backlog_.append(bytes);
}

DecodeResult KeyDecoder::Next(KeyEvent& key) { return Take(key, false); }

DecodeResult KeyDecoder::NextAfterWait(KeyEvent& key) { return Take(key, true); }

DecodeResult KeyDecoder::Take(KeyEvent& key, bool force) {
  for (;;) {
    if (!keys_.empty()) {
      key = keys_.front();
      keys_.pop_front();
      return DecodeResult::Key;
    }
    if (start_ < backlog_.size()) {
      ParseInput(parser_, std::string_view(backlog_).substr(start_++, 1), sink_);
      continue;
    }
    if (!parser_.Holding()) return DecodeResult::None;
    if (!force) return DecodeResult::Pending;
    FinishHeldInput(parser_, sink_);
    force = false;
  }
}

}  // namespace terminal
