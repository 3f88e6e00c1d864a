#pragma once
// A key-value preference store kept in a save file of its own, "(Ovaro.PlayerPrefs).ea", instead
// of the platform preference store. Typed getters and setters by string key for integers, floats,
// bools and strings; the other stores are reached through the record's fields:
//   PlayerPrefs::instance().Vector3.InitKey("spawn", {0, 1, 0});
// Like every record, it reaches the disk only when the hub saves it (quit, or pause with the
// OnPause bit). Main thread only.
#include <cstdint>
#include <string>

#include "Ovaro/File/PrefsType/Prefs.h"
#include "Ovaro/File/Serializable.h"

namespace Ovaro {

class PlayerPrefs : public Serializable<PlayerPrefs> {
 public:
  PrefsType::IntPrefs Int;
  PrefsType::StringPrefs String;
  PrefsType::FloatPrefs Float;
  PrefsType::BoolPrefs Bool;
  PrefsType::QuaternionPrefs Quaternion;
  PrefsType::Vector2Prefs Vector2;
  PrefsType::Vector3Prefs Vector3;
  PrefsType::SpritePrefs Sprite;
  PrefsType::ColorPrefs Color;
  PrefsType::Color32Prefs Color32;

  // A getter that misses its key adds it with the default (so it is saved from then on); a setter
  // adds an absent key with its type's zero value first. Both log a creation with the Info bit.
  static void SetInt(const std::string& key, int32_t value);
  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue);
  static void SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key, bool defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);

  /// (Quaternion and Color32 are not asked).
  static bool HasKey(const std::string& key);
  /// Removes `key` from every store but Quaternion.
  static void DeleteKey(const std::string& key);
  /// Empties every store but Quaternion.
  static void DeleteAll();

  /// Throws engine::DataError when a store read from a file is not whole.
  void validate() const;

  static void describe(engine::meta::TypeBuilder<PlayerPrefs>& t);
};

}  // namespace Ovaro
