/*
 * Turns the simulated phone's requests into desktop effects. DesktopHost passes each request to
 * its transcript, then puts a shared text on the clipboard or starts a Shake. A Shake only stores
 * the pattern and its start time, and works out on or off from the time it is asked about, so it
 * needs no update per frame.
 */
#include "backends/sdl/DeviceHost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace backends::sdl {

// Turns the request into alternating off and on times in seconds. The pattern {0, 100, 50, 200}
// with repeat 2 gives a length of 0.35 and a repeatFrom_ of 0.1.
void Shake::start(const android::VibrationRequest& r, double now) {
  using K = android::VibrationRequest::Kind;
  segments_.clear();
  repeat_ = -1;
  start_ = now;
  switch (r.kind) {
    case K::OneShot:
    case K::Default:
      // A single buzz is a pattern with no wait before it: off for 0 s, then on.
      segments_ = {0.0, static_cast<double>(std::max<int64_t>(0, r.milliseconds)) / 1000};
      break;
    case K::Pattern:
      for (int64_t ms : r.pattern) segments_.push_back(static_cast<double>(std::max<int64_t>(0, ms)) / 1000);
      // Android ignores a repeat index outside the pattern (it throws; the bridge reports that).
      if (r.repeat >= 0 && static_cast<size_t>(r.repeat) < r.pattern.size()) repeat_ = r.repeat;
      break;
    case K::Cancel:
      break;
  }
  length_ = 0;
  repeatFrom_ = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (static_cast<int>(i) == repeat_) repeatFrom_ = length_;
    length_ += segments_[i];
  }
  if (repeat_ >= 0 && length_ - repeatFrom_ <= 0) repeat_ = -1;  // a repeat of nothing would never end
}

// Past the end, a repeating pattern folds the time back into its repeated part. In the example at
// start(), t = 0.45 becomes 0.1 + fmod(0.1, 0.25) = 0.2, which lies in entry 3, an on time.
bool Shake::onAt(double now) const {
  double t = now - start_;
  if (t < 0 || segments_.empty()) return false;
  if (t >= length_) {
    if (repeat_ < 0) return false;
    t = repeatFrom_ + std::fmod(t - length_, length_ - repeatFrom_);
  }
  double edge = 0;
  for (size_t i = 0; i < segments_.size(); ++i) {
    edge += segments_[i];
    if (t < edge) return i % 2 == 1;  // odd entries are the vibrator's on times
  }
  return false;
}

bool Shake::active(double now) const { return onAt(now); }

engine::Vector2 Shake::offset(double now, float amplitude) const {
  if (!onAt(now)) return {};
  // Two incommensurate frequencies: the picture trembles instead of sliding back and forth.
  auto t = static_cast<float>(now - start_);
  return {amplitude * std::sin(t * 2 * 3.14159265f * 37), amplitude * 0.6f * std::sin(t * 2 * 3.14159265f * 23 + 1)};
}

DesktopHost::DesktopHost(std::function<double()> clock, std::function<bool(const std::string&)> clipboard)
    : clock_(std::move(clock)), clipboard_(std::move(clipboard)) {}

void DesktopHost::startActivity(const android::IntentData& intent) {
  transcript_.startActivity(intent);
  // Cleared after each request, so the recording does not grow through a long run.
  transcript_.clear();
  if (auto share = intent.share()) {
    lastShared_ = share->text;
    bool copied = clipboard_ && clipboard_(share->text);
    engine::DebugLog::info(copied ? "Share \"" + share->subject + "\": the text is on the clipboard"
                                  : "Share \"" + share->subject + "\": " + share->text);
  } else {
    engine::DebugLog::info("Intent " + intent.action + " (" + intent.type + "): nothing on the desktop handles it");
  }
}

void DesktopHost::vibrate(const android::VibrationRequest& r) {
  transcript_.vibrate(r);
  transcript_.clear();
  shake_.start(r, clock_ ? clock_() : 0);
}

}  // namespace backends::sdl
