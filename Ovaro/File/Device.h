#pragma once
// The save settings: extension, cipher, which file messages are logged and when open records save
// themselves. A configuration asset (assets/Resources/Device.json), reached through `instance`.
#include <cstdint>
#include <string>

#include "Ovaro/Core/Singleton.h"
#include "Ovaro/File/TextCipher.h"

namespace Ovaro {

/// Which framework file messages reach the debug log (a bit set).
enum class LogType : int32_t { Info = 1, Error = 2 };
/// When opened records save themselves besides quitting (a bit set).
enum class SaveEvent : int32_t { OnQuit = 0, OnPause = 1 };

constexpr bool hasFlag(LogType set, LogType bit) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(bit)) != 0;
}
constexpr bool hasFlag(SaveEvent set, SaveEvent bit) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(bit)) != 0;
}

class Device : public ScriptableSingleton<Device> {
 public:
  LogType logType = LogType{0};
  SaveEvent saveEvent = SaveEvent::OnQuit;
  /// Not used by the path operations: save files lie directly in the persistent data directory.
  std::string fileDirectory = "/Ovaro/File/Files";
  std::string fileType = ".ea";
  // The cipher secrets are settings only (the shipped asset carries them); a fresh record has
  // none, so no secret is built into the code. Never log them.
  std::string passwordHash;
  std::string saltKey;
  std::string viKey;
  bool encrypt = false;

  /// The persistent data directory, one separator, `fileName`. Throws std::invalid_argument for a
  /// name that is not a plain file name (a separator, "." or ".."), which could leave the directory.
  static std::string filePath(const std::string& fileName);
  /// The persistent data directory; `directory` does not take part.
  static std::string path(const std::string& directory);

  [[nodiscard]] bool PasswordHashVal(const std::string& ph) const { return ph.size() == 20; }
  [[nodiscard]] bool SaltKeyVal(const std::string& sk) const { return sk.size() == 18; }
  [[nodiscard]] bool VIKeyVal(const std::string& vi) const { return vi.size() == 16; }

  [[nodiscard]] CipherSettings cipherSettings() const { return {passwordHash, saltKey, viKey}; }

  /// The settings in force: the asset, or a freshly made record when the asset is missing.
  /// Main thread only.
  static const Device& settings();

  static void describe(engine::meta::TypeBuilder<Device>& t);
};

}  // namespace Ovaro
