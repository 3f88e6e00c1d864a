#pragma once
// The desktop face of the simulated phone: a vibration is timed as the phone's vibrator would run it
// (the game shows a pass's vibration as a flash of its lane; the picture stays still) and a shared
// text lands on the clipboard. Every request is also written to the run's transcript as the
// headless host writes it, so a window run and a headless run tell the same story.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "sdk/android/Bridge.h"
#include "sdk/android/RecordingHost.h"

namespace backends::sdl {

/// The simulated vibrator: on and off as the request's pattern says, a pattern with a repeat index
/// going on until it is cancelled; its offset shakes a picture where nothing else can stand in.
class Shake {
 public:
  /// Starts `request` at `now` (seconds of real time), replacing what ran before.
  void start(const android::VibrationRequest& request, double now);
  [[nodiscard]] bool active(double now) const;
  /// Pixels to move the picture by at `now`, at most `amplitude` along each axis.
  [[nodiscard]] engine::Vector2 offset(double now, float amplitude) const;

 private:
  [[nodiscard]] bool onAt(double now) const;
  std::vector<double> segments_;  // seconds: off, on, off, on, ... (Android's pattern order)
  int repeat_ = -1;
  double start_ = 0;
  double length_ = 0;
  double repeatFrom_ = 0;  // seconds into the pattern where a repeat starts again
};

class DesktopHost final : public android::BridgeHost {
 public:
  /// `clock` gives the real time for shakes; `clipboard` places text on the clipboard and answers
  /// whether it could (absent without a window: the text is then only logged).
  DesktopHost(std::function<double()> clock, std::function<bool(const std::string&)> clipboard);

  void startActivity(const android::IntentData& intent) override;
  void vibrate(const android::VibrationRequest& request) override;

  [[nodiscard]] const Shake& shake() const { return shake_; }
  [[nodiscard]] const std::string& lastShared() const { return lastShared_; }

 private:
  std::function<double()> clock_;
  std::function<bool(const std::string&)> clipboard_;
  android::RecordingHost transcript_;  // writes the transcript lines; cleared after each request
  Shake shake_;
  std::string lastShared_;
};

}  // namespace backends::sdl
