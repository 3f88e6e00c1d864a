#pragma once
// The typed stores: each is KeyValuePair<T> for one value type and adds nothing. Sprites and
// materials are written as their asset references ({"asset": "sprites/a.png", ...}), which name the
// asset across runs.
#include <cstdint>
#include <memory>
#include <string>

#include "Ovaro/File/PrefsType/KeyValuePair.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace Ovaro::PrefsType {

class IntPrefs : public KeyValuePair<int32_t> {};
class StringPrefs : public KeyValuePair<std::string> {};
class FloatPrefs : public KeyValuePair<float> {};
class BoolPrefs : public KeyValuePair<bool> {};
class QuaternionPrefs : public KeyValuePair<engine::Quaternion> {};
class Vector2Prefs : public KeyValuePair<engine::Vector2> {};
class Vector3Prefs : public KeyValuePair<engine::Vector3> {};
class ColorPrefs : public KeyValuePair<engine::Color> {};
class SpritePrefs : public KeyValuePair<std::shared_ptr<engine::Sprite>> {};
class Color32Prefs : public KeyValuePair<engine::Color32> {};
/// Not a store of PlayerPrefs; offered for records of their own.
class MaterialPrefs : public KeyValuePair<std::shared_ptr<engine::Material>> {};

}  // namespace Ovaro::PrefsType
