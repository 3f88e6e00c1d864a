#pragma once
// The browser's own services behind the interfaces the rest of the game already uses: the phone's
// vibrator and share sheet (as the simulated Android bridge's host), the URL opener, and a save file
// system that hands every finished save to the browser's persistent storage.
#include <functional>
#include <string>

#include "Ovaro/File/FileSystem.h"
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

/// The real file system, and after each change that finishes a save (the rename that puts the new
/// file in place, a removal) the data folder is written to IndexedDB. Each file is one IndexedDB
/// value, so what survives a killed tab is the old file or the new one, never a mix.
class PersistingFileSystem final : public Ovaro::FileSystem {
 public:
  std::error_code rename(const std::string& from, const std::string& to) override;
  std::error_code remove(const std::string& path) override;
  std::error_code flushDirectory(const std::string& dir) override;
};

/// Mounts nothing itself (the page mounts the data folder before the game starts); asks the page to
/// write the data folder to IndexedDB, coalescing requests made while a write is under way.
void persistSaves();

}  // namespace web
