// The store's member list, apart from the operations: the fuzzers read files through it without
// the file machinery.
#include "Ovaro/File/PlayerPrefs.h"
#include "engine/codec/Describe.h"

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
