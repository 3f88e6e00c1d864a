// The store's member list, apart from the operations: the fuzzers read files through it without
// the file machinery.
#include "Ovaro/File/PlayerPrefs.h"

ENGINE_TYPE(Ovaro::PlayerPrefs, "Ovaro.PlayerPrefs");
ENGINE_TYPE(Ovaro::PrefsType::IntPrefs, "Ovaro.PrefsType.IntPrefs");
ENGINE_TYPE(Ovaro::PrefsType::StringPrefs, "Ovaro.PrefsType.StringPrefs");
ENGINE_TYPE(Ovaro::PrefsType::FloatPrefs, "Ovaro.PrefsType.FloatPrefs");
ENGINE_TYPE(Ovaro::PrefsType::BoolPrefs, "Ovaro.PrefsType.BoolPrefs");
ENGINE_TYPE(Ovaro::PrefsType::QuaternionPrefs, "Ovaro.PrefsType.QuaternionPrefs");
ENGINE_TYPE(Ovaro::PrefsType::Vector2Prefs, "Ovaro.PrefsType.Vector2Prefs");
ENGINE_TYPE(Ovaro::PrefsType::Vector3Prefs, "Ovaro.PrefsType.Vector3Prefs");
ENGINE_TYPE(Ovaro::PrefsType::SpritePrefs, "Ovaro.PrefsType.SpritePrefs");
ENGINE_TYPE(Ovaro::PrefsType::ColorPrefs, "Ovaro.PrefsType.ColorPrefs");
ENGINE_TYPE(Ovaro::PrefsType::Color32Prefs, "Ovaro.PrefsType.Color32Prefs");
ENGINE_TYPE(Ovaro::PrefsType::MaterialPrefs, "Ovaro.PrefsType.MaterialPrefs");

namespace Ovaro {

void PlayerPrefs::validate() const {
  Int.validate("Int");
  String.validate("String");
  Float.validate("Float");
  Bool.validate("Bool");
  Quaternion.validate("Quaternion");
  Vector2.validate("Vector2");
  Vector3.validate("Vector3");
  Sprite.validate("Sprite");
  Color.validate("Color");
  Color32.validate("Color32");
}

void PlayerPrefs::describe(engine::meta::TypeBuilder<PlayerPrefs>& t) {
  t.field("Int", &PlayerPrefs::Int)
      .field("String", &PlayerPrefs::String)
      .field("Float", &PlayerPrefs::Float)
      .field("Bool", &PlayerPrefs::Bool)
      .field("Quaternion", &PlayerPrefs::Quaternion)
      .field("Vector2", &PlayerPrefs::Vector2)
      .field("Vector3", &PlayerPrefs::Vector3)
      .field("Sprite", &PlayerPrefs::Sprite)
      .field("Color", &PlayerPrefs::Color)
      .field("Color32", &PlayerPrefs::Color32);
}

}  // namespace Ovaro
