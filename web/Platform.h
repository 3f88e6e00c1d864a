#pragma once
// The browser's own services behind the interfaces the rest of the game already uses: the phone's
// vibrator and share sheet (as the simulated Android bridge's host) and the URL opener. The saves reach
// the browser's storage from the page's side (web/page.js), which follows the data folder's files.
#include <functional>
#include <string>

#include "backends/sdl/DeviceHost.h"
#include "engine/app/Application.h"
#include "sdk/android/Bridge.h"
#include "sdk/android/RecordingHost.h"

namespace web {

/// navigator.vibrate's pattern (on, off, on, ... in milliseconds) for one pass of an Android pattern
/// (off, on, off, on, ...): a leading zero-length vibration keeps the two in step.
std::vector<int> webPattern(const std::vector<int64_t>& androidPattern);

/// Vibrations go to navigator.vibrate (and, where the browser has none, shake the picture as the
/// desktop does); a shared text goes to the Web Share API, else to the clipboard. Every request is
/// written to the transcript as on the other platforms.
class BrowserHost final : public android::BridgeHost {
 public:
  explicit BrowserHost(std::function<double()> clock);
  void startActivity(const android::IntentData& intent) override;
  void vibrate(const android::VibrationRequest& request) override;
  [[nodiscard]] const backends::sdl::Shake& shake() const { return shake_; }

 private:
  std::function<double()> clock_;
  android::RecordingHost transcript_;
  backends::sdl::Shake shake_;
};

/// Opens http and https addresses in a new tab (Application::openUrl refuses the rest first).
class TabUrlOpener final : public engine::UrlOpener {
 public:
  bool open(const std::string& url) override;
};

}  // namespace web
