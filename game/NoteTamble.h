#pragma once
// A note: rises by itself from the spawn height to the end line at a constant speed, and reports a
// miss when it gets there. Its height follows from the play clock (MusicClockTamble): where it stands
// at any moment is known, not only where the last frame left it. Its lane is fixed on the template.
#include "engine/core/World.h"
#include "engine/math/Vector.h"
#include "engine/meta/Meta.h"
#include "game/TypeNote.h"

class NoteTamble : public engine::Behaviour {
 public:
  TypeNote typeNote = TypeNote::Left;  // set on the template, never changed by code
  float endValue = 0;                  // world y of the end line; set by the spawner
  float duration = 0;                  // rise time in seconds; set by the spawner
  engine::Vector3 position;            // world position; set by the spawner, then advanced each frame
  /// Seconds of play at which the note stood at its spawn height; unset (negative): when it starts.
  double spawnTime = -1;

  /// Where the note stands at `t` seconds of play.
  [[nodiscard]] engine::Vector3 positionAt(double t) const;

  /// Counts the note as passed (the week rule runs) and removes it.
  void Pass();

  /// Removes a note object at the end of the frame. Its colliders go at once, so no ray of the same
  /// frame meets a note that is already gone from play.
  static void Remove(engine::SceneObject& note);

  static void describe(engine::meta::TypeBuilder<NoteTamble>& t);

 protected:
  void onStart() override;
  void onTick() override;

 private:
  float changeValue = 0;  // rise distance: endValue minus the start height
  bool started_ = false;
  float startY_ = 0;
};
