#include "game/GradeEffectsTamble.h"

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Native/Vibration.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "game/LaneFlashTamble.h"
#include "game/PlayRecord.h"
#include "game/SettingsTamble.h"

namespace {

PlayRecord& record() { return engine::World::current().service<PlayRecord>(); }

engine::Routine after(float seconds, std::function<void()> action) {
  co_await engine::wait::seconds(seconds);
  action();
}

}  // namespace

void GradeEffectsTamble::resetLater(float seconds, std::function<void()> reset) {
  // Never cancelled: each reset applies when its own wait ends, even after a later grade.
  host_.startRoutine(after(seconds, std::move(reset)));
}

void GradeEffectsTamble::Pass(TypeNote lane, const Lane& looks, int grade, TypeNote noteLane,
                              const std::function<void()>& count) {
  PlayRecord& rec = record();
  ++rec.passes[static_cast<size_t>(grade - 1)];
  rec.totalScore += score_.pass(grade);
  engine::Json fields{{"lane", static_cast<int>(lane)}, {"grade", grade}};
  if (noteLane != lane) fields["noteLane"] = static_cast<int>(noteLane);
  fields["score"] = score_.score;
  fields["combo"] = score_.combo;
  gameEvent("pass", fields);
  // The player's setting decides; when off, not even a request reaches the platform.
  if (SettingsTamble::instance().vibration) {
    Vibration::Vibrate(kPassVibrationMs);
    LaneFlashTamble::Flash(lane);
  }
  Ovaro::Audio::Play(looks.cue, 1);
  count();
  // These run even when the count has just completed the week.
  if (engine::Ref<engine::Animator> a = looks.lane) {
    a->setBool("Pass", true);
    resetLater(kPassResetSeconds, [a] {
      if (a) a->setBool("Pass", false);
    });
  }
  if (engine::Ref<engine::Animator> result = looks.result) {
    result->setInteger("Check", grade);
    resetLater(kResultResetSeconds, [result] {
      if (result) result->setInteger("Check", 0);
    });
  }
}

void GradeEffectsTamble::Ghost(TypeNote lane) {
  score_.ghost();
  gameEvent("ghost", {{"lane", static_cast<int>(lane)}, {"combo", score_.combo}});
}

void GradeEffectsTamble::Miss(TypeNote lane, const Lane& looks, const std::function<void()>& count) {
  ++record().misses;
  score_.miss();
  gameEvent("miss", {{"lane", static_cast<int>(lane)}, {"score", score_.score}, {"combo", score_.combo}});
  Ovaro::Audio::Play(Ovaro::AudioList::Miss, 1);
  count();
  // These run even when this miss has just lost the game. A miss does not vibrate.
  if (engine::Ref<engine::Animator> result = looks.result) {
    result->setInteger("Check", kGradeMiss);
    resetLater(kResultResetSeconds, [result] {
      if (result) result->setInteger("Check", 0);
    });
  }
  if (engine::Ref<engine::Animator> a = looks.lane) {
    a->setBool("Miss", true);
    resetLater(kResultResetSeconds, [a] {
      if (a) a->setBool("Miss", false);
    });
  }
}
