#pragma once
// The platform preference store: integers, floats and strings by key, kept in
// "platform-prefs.json" in the persistent data directory. Every write is saved at once, by an
// atomic replace, so a crash never leaves a half-written store.
#include <string>
#include <string_view>

namespace engine {

class PlatformPrefs {
 public:
  static int getInt(std::string_view key, int fallback = 0);
  static float getFloat(std::string_view key, float fallback = 0);
  static std::string getString(std::string_view key, std::string_view fallback = "");
  static void setInt(std::string_view key, int value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();
  /// Forgets what is in memory; the next read loads the file of the current data directory.
  static void reload();
};

}  // namespace engine
