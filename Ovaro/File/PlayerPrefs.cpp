/*
 * Forwards typed calls to the matching store of the single record, changing memory only. Each
 * store has its own keys, so one key can hold an integer and a string at once, and the calls that
 * take no type go through the stores one by one.
 */
#include "Ovaro/File/PlayerPrefs.h"

namespace Ovaro {

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
  auto& s = instance().Int;
  // Needed first, because assigning through the indexer ignores a key that is absent.
  s.InitKey(key, 0);
  s[key] = value;
}
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
  auto& s = instance().Int;
  // After this the key is present, so get cannot throw; a stored value wins over the default.
  s.InitKey(key, defaultValue);
  return s.get(key);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  auto& s = instance().Float;
  s.InitKey(key, 0);
  s[key] = value;
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  auto& s = instance().Float;
  s.InitKey(key, defaultValue);
  return s.get(key);
}

void PlayerPrefs::SetBool(const std::string& key, bool value) {
  auto& s = instance().Bool;
  s.InitKey(key, false);
  s[key] = value;
}
bool PlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
  auto& s = instance().Bool;
  s.InitKey(key, defaultValue);
  return s.get(key);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  auto& s = instance().String;
  s.InitKey(key, std::string());
  s[key] = value;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto& s = instance().String;
  s.InitKey(key, defaultValue);
  return s.get(key);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PlayerPrefs& p = instance();
  // Stops at the first store that holds the key.
  return p.Int.HasKey(key) || p.Float.HasKey(key) || p.String.HasKey(key) || p.Bool.HasKey(key) ||
         p.Vector2.HasKey(key) || p.Vector3.HasKey(key) || p.Sprite.HasKey(key) || p.Color.HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  PlayerPrefs& p = instance();
  // Several stores may hold the key, so the removal does not stop at the first match; a store
  // without it stays unchanged.
  p.Int.Delete(key);
  p.Float.Delete(key);
  p.String.Delete(key);
  p.Bool.Delete(key);
  p.Vector2.Delete(key);
  p.Vector3.Delete(key);
  p.Sprite.Delete(key);
  p.Color.Delete(key);
  p.Color32.Delete(key);
}

void PlayerPrefs::DeleteAll() {
  PlayerPrefs& p = instance();
  p.Int.Clear();
  p.Bool.Clear();
  p.Float.Clear();
  p.String.Clear();
  p.Vector2.Clear();
  p.Vector3.Clear();
  p.Sprite.Clear();
  p.Color.Clear();
  p.Color32.Clear();
}

}  // namespace Ovaro
