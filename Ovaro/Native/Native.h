#pragma once
// Text sharing and a simple vibration behind one interface, one implementation per platform. The
// facade Native forwards to AndroidNative: the game is an Android game, and on our own platforms
// (headless and desktop) the Android bridge is simulated, so the same calls run everywhere.
#include <cstdint>
#include <string>

#include "Ovaro/Core/Singleton.h"

namespace Ovaro {

class INative {
 public:
  virtual ~INative() = default;
  virtual void Share(const std::string& shareText, const std::string& shareSubject = "") = 0;
  /// `duration` in milliseconds.
  virtual void Vibrate(int64_t duration) = 0;
};

class Native : public Scripton<Native>, public INative {
 public:
  void Share(const std::string& shareText, const std::string& shareSubject = "") override;
  void Vibrate(int64_t duration) override;
};

/// Through the Android bridge: a plain-text send intent offered in the system chooser, and the
/// vibrator service. A failing bridge call (no activity, no vibrator) logs a warning and returns.
class AndroidNative : public Scripton<AndroidNative>, public INative {
 public:
  void Share(const std::string& shareText, const std::string& shareSubject = "") override;
  void Vibrate(int64_t duration) override;
};

class iOSNative : public Scripton<iOSNative>, public INative {
 public:
  /// Logs "IOS SHARE".
  void Share(const std::string& shareText, const std::string& shareSubject = "") override;
  /// Does nothing.
  void Vibrate(int64_t duration) override;
};

/// Stands in for a device in the editor: logs what it was asked to do.
class EditorNative : public Scripton<EditorNative>, public INative {
 public:
  void Share(const std::string& shareText, const std::string& shareSubject = "") override;
  void Vibrate(int64_t duration) override;
};

}  // namespace Ovaro
