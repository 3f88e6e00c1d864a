#pragma once
// An animator: named bool and int parameters that code sets and reads, and authored states that
// they select. The first state (in authored order) whose conditions all hold is shown; with none,
// the object's own look is. A state shows a sprite or a flip-book of frames, a tint and a scale on
// the SpriteRenderer or UI Image of its object; what a state leaves unset stays as authored.
//
// Data: {"parameters": [{"name": "Check", "type": "Int"}, {"name": "Pass", "type": "Bool"}],
//        "states": [{"name": "Grade1", "when": [{"parameter": "Check", "op": "==", "value": 1}],
//                    "frames": ["sprites/g1a.png", "sprites/g1b.png"], "frameRate": 12, "loop": false,
//                    "tint": [1, 1, 0, 1], "scale": [1.2, 1.2, 1]}]}
// Bool parameters compare as 0 and 1: {"parameter": "Stop"} holds while "Stop" is true ("value"
// defaults to 1 and "op" to "==").
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/meta/EnumNames.h"
#include "engine/render/Sprite.h"

namespace engine {

struct AnimatorParameter {
  enum class Type : int { Bool = 0, Int = 1 };
  std::string name;
  Type type = Type::Bool;
  int value = 0;  // the starting value in data; the current value at run time
  static void describe(meta::TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorCondition {
  enum class Op : int { Equal = 0, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };
  std::string parameter;
  Op op = Op::Equal;
  int value = 1;
  [[nodiscard]] bool holds(int v) const;
  static void describe(meta::TypeBuilder<AnimatorCondition>& t);
};

struct AnimatorState {
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  std::string name;
  std::vector<AnimatorCondition> when;          // all must hold; none: always
  std::vector<std::shared_ptr<Sprite>> frames;  // none: the authored sprite; one: a still; more: a flip-book
  float frameRate = 10;                         // frames per second
  bool loop = true;                             // otherwise the last frame holds
  Color tint{kUnset, kUnset, kUnset, kUnset};   // unset: the authored colour
  Vector3 scale{kUnset, kUnset, kUnset};        // times the authored local scale; unset: as authored
  static void describe(meta::TypeBuilder<AnimatorState>& t);
};

class Animator : public Component {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  /// Flip-books run on real time instead of scaled time (they keep going at time scale 0).
  bool useRealTime = false;

  /// Setting an unknown parameter logs a warning and changes nothing; reading one gives false or 0.
  void setBool(std::string_view name, bool value);
  [[nodiscard]] bool getBool(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  [[nodiscard]] int getInteger(std::string_view name) const;
  [[nodiscard]] bool hasParameter(std::string_view name) const;

  /// Index in `states` of the state shown, or -1 for the authored look.
  [[nodiscard]] int stateIndex() const { return state_; }
  /// Name of the state shown, or "" for the authored look.
  [[nodiscard]] const std::string& stateName() const;
  /// Index in the state's frames of the frame shown.
  [[nodiscard]] int frame() const { return frame_; }
  /// Chooses the state again from the parameters and shows it (setting a parameter does this).
  void evaluate();

  static void describe(meta::TypeBuilder<Animator>& t);

 protected:
  void onWake() override;
  void onTick() override;

 private:
  AnimatorParameter* find(std::string_view name);
  [[nodiscard]] const AnimatorParameter* find(std::string_view name) const;
  void set(std::string_view name, int value);
  void apply();
  void captureBase();

  int state_ = -1;
  int frame_ = 0;
  float clock_ = 0;
  bool captured_ = false;
  std::shared_ptr<Sprite> baseSprite_;
  Color baseColor_;
  Vector3 baseScale_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorParameter::Type, "Bool", "Int");
ENGINE_ENUM_NAMES(engine::AnimatorCondition::Op, "==", "!=", ">", "<", ">=", "<=");
