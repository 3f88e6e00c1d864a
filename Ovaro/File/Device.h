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
  // The cipher secrets are settings: the shipped asset carries its own. A fresh record holds the
  // well-known defaults below, so that enciphering works with none authored; files under them are
  // readable by anyone, which one warning says. Never log the secrets.
  static constexpr const char* kDefaultPasswordHash = "01101001011010010110";
  static constexpr const char* kDefaultSaltKey = "011010010110100101";
  static constexpr const char* kDefaultViKey = "0110100101101001";
  std::string passwordHash = kDefaultPasswordHash;
  std::string saltKey = kDefaultSaltKey;
  std::string viKey = kDefaultViKey;
  bool encrypt = false;

  /// The persistent data directory, one separator, `fileName`. Throws std::invalid_argument for a
  /// name that is not a plain file name (a separator, "." or ".."), which could leave the directory.
  static std::string filePath(const std::string& fileName);
  /// The persistent data directory; `directory` does not take part.
  static std::string path(const std::string& directory);

  [[nodiscard]] bool PasswordHashVal(const std::string& ph) const { return ph.size() == 20; }
  [[nodiscard]] bool SaltKeyVal(const std::string& sk) const { return sk.size() == 18; }
  [[nodiscard]] bool VIKeyVal(const std::string& vi) const { return vi.size() == 16; }

  /// The secrets in force: each one authored empty is replaced by its default.
  [[nodiscard]] CipherSettings cipherSettings() const;
  /// Whether any secret in force is a default one.
  [[nodiscard]] bool usesDefaultSecrets() const;
  /// With encryption on and a default secret in force, warns once per process. Main thread only.
  void warnOfDefaultSecrets() const;
  /// Forgets the loaded asset and the warning given (a fresh process state).
  static void resetForTests();

  /// The settings in force: the asset, or a freshly made record when the asset is missing.
  /// Main thread only.
  static const Device& settings();

  static void describe(engine::meta::TypeBuilder<Device>& t);
};

}  // namespace Ovaro
