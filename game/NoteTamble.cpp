/*
 * Moves one note to its end line and ends it in one of two ways: as a miss when it gets there, or
 * through Pass. Each tick works the position out afresh from the play clock instead of adding a
 * step, so a slow frame costs the note no distance. Both endings go through Remove, which switches
 * the colliders off before the object is destroyed.
 */
#include "game/NoteTamble.h"

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "game/GameControllerTamble.h"
#include "game/MusicClockTamble.h"

void NoteTamble::onStart() {
  transform().setPosition(position);
  changeValue = endValue - position.y;
  // Kept apart because onTick overwrites position; a rise measured from the moving height would
  // compound.
  startY_ = position.y;
  started_ = true;
  if (spawnTime < 0) spawnTime = MusicClockTamble::current().now();
}

// With a start of -4, an endValue of 4 and a duration of 2, a note spawned at 10 stands at -2 when
// t is 10.5. Nothing clamps t, so a moment after the rise gives a point beyond the line.
engine::Vector3 NoteTamble::positionAt(double t) const {
  // Before its start step the spawner's fields are all there is.
  const float start = started_ ? startY_ : position.y;
  const double from = spawnTime < 0 ? MusicClockTamble::current().now() : spawnTime;
  engine::Vector3 p = position;
  // Constant speed: the whole rise takes `duration` seconds of play.
  if (duration <= 0)
    p.y = endValue;
  else
    p.y = static_cast<float>(start + (endValue - start) * ((t - from) / duration));
  return p;
}

void NoteTamble::onTick() {
  if (position.y < endValue) {
    position = positionAt(MusicClockTamble::current().now());
    transform().setPosition(position);
    return;
  }
  // Tested one frame after the move that reached the line.
  GameControllerTamble::Instance->Miss(typeNote);
  Remove(sceneObject());
}

void NoteTamble::Pass() {
  GameControllerTamble& c = *GameControllerTamble::Instance;
  c.NotesPass(c.NotesPass() + 1);
  Remove(sceneObject());
}

void NoteTamble::Remove(engine::SceneObject& note) {
  // A second call for a note already on its way out does nothing.
  if (note.destroyPending()) return;
  std::vector<engine::Collider2D*> colliders;
  auto collect = [&](auto& self, engine::SceneObject& o) -> void {
    for (engine::Collider2D* c : o.getAll<engine::Collider2D>()) colliders.push_back(c);
    for (engine::Transform* child : o.transform().children()) self(self, child->sceneObject());
  };
  collect(collect, note);
  for (engine::Collider2D* c : colliders) c->setEnabled(false);
  engine::World::current().destroy(note);
}

void NoteTamble::describe(engine::meta::TypeBuilder<NoteTamble>& t) {
  t.field("typeNote", &NoteTamble::typeNote)
      .field("endValue", &NoteTamble::endValue)
      .field("duration", &NoteTamble::duration)
      .field("position", &NoteTamble::position)
      .field("changeValue", &NoteTamble::changeValue, engine::meta::kPrivate)
      .field("spawnTime", &NoteTamble::spawnTime, engine::meta::kRuntime)
      .method("Pass", &NoteTamble::Pass);
}
