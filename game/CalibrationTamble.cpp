/*
 * Measures how far the player's taps fall from the beats of a looping clip and stores the result
 * as the audio offset in milliseconds. Opening a session swaps the background music for the clip
 * and hides the caller's object behind the panel. Taps then gather until `tapsWanted` are in, and
 * the last one computes, saves and closes. Cancelling closes the same way but leaves the offset
 * alone. `open_` guards the session: a second opening, or a tap or cancel outside one, does
 * nothing.
 */
#include "game/CalibrationTamble.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ovaro/Audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/codec/Describe.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/Json.h"
#include "game/GameControllerTamble.h"
#include "game/PlayRecord.h"
#include "game/SettingsTamble.h"

namespace {
// The slot outlives the scene (the liveness test tells a stale one); a fresh process starts empty.
const engine::ProcessReset kReset{[] { CalibrationTamble::Instance = {}; }};
}  // namespace

void CalibrationTamble::onStart() { Instance = this; }

void CalibrationTamble::Open(engine::Ref<engine::SceneObject> returnTo) {
  const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic;
  // The tempo must be above zero because `OnTap` divides by it.
  if (open_ || !clip || beatsPerMinute <= 0 || !panel) return;
  open_ = true;
  lateness_.clear();
  returnTo_ = returnTo;
  if (returnTo_) returnTo_->setActive(false);
  panel->setActive(true);
  if (hintText) hintText->text = "Tap on every beat: " + std::to_string(tapsWanted) + " taps";
  // Beat 0 is this moment, so it is taken right before the clip starts from its beginning.
  startedAt_ = engine::World::current().time().realTime;
  if (src) {
    previousClip_ = src->clip();
    src->setClip(clip);
    src->setLoop(true);
    src->play(0.0);
  }
  gameEvent("calibration", {{"open", true}});
}

void CalibrationTamble::OnTap() {
  if (!open_) return;
  const double beat = 60.0 / beatsPerMinute;
  const double since = engine::World::current().time().realTime - startedAt_;
  // The nearest beat, so an early tap counts as negative. At 120 beats per minute a beat is 0.5 s:
  // a tap at 2.42 s gives k = 5 and a lateness of -0.08 s.
  const double k = std::round(since / beat);
  // Taps on the opening beats are dropped and do not count towards `tapsWanted`.
  if (k < listenBeats) return;
  lateness_.push_back(since - k * beat);
  const int left = tapsWanted - static_cast<int>(lateness_.size());
  if (left > 0) {
    if (hintText) hintText->text = "Tap on every beat: " + std::to_string(left) + " to go";
    return;
  }
  const int ms = offsetFrom(lateness_, beat);
  SettingsTamble& s = SettingsTamble::instance();
  s.setAudioOffsetMs(ms);
  const bool saved = SettingsTamble::Save();
  gameEvent("calibration", {{"offsetMs", s.audioOffsetMs}, {"taps", lateness_.size()}, {"saved", saved}});
  close();
}

void CalibrationTamble::OnClick_Cancel() {
  if (!open_) return;
  gameEvent("calibration", {{"cancelled", true}});
  close();
}

void CalibrationTamble::close() {
  open_ = false;
  if (panel) panel->setActive(false);
  const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic;
  if (src && previousClip_) {
    src->setClip(previousClip_);
    src->play(0.0);
  }
  previousClip_.reset();
  if (returnTo_) returnTo_->setActive(true);  // its own enable step shows the new offset
  returnTo_ = {};
}

int CalibrationTamble::offsetFrom(const std::vector<double>& lateness, double beatSeconds) {
  if (lateness.empty()) return 0;
  std::vector<double> sorted = lateness;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  double sum = 0;
  int n = 0;
  for (double l : lateness)
    if (std::abs(l - median) <= beatSeconds / 4) sum += l, ++n;
  // `n` is at least 1 for a positive beat, since the median itself passes the test.
  return static_cast<int>(std::lround(sum / n * 1000.0));
}

void CalibrationTamble::describe(engine::meta::TypeBuilder<CalibrationTamble>& t) {
  using C = CalibrationTamble;
  t.field("panel", &C::panel)
      .field("hintText", &C::hintText)
      .field("clip", &C::clip)
      .field("beatsPerMinute", &C::beatsPerMinute)
      .field("tapsWanted", &C::tapsWanted)
      .field("listenBeats", &C::listenBeats)
      .method("OnTap", &C::OnTap)
      .method("OnClick_Cancel", &C::OnClick_Cancel);
}

void OpenCalibrationTamble::OnClick() {
  if (CalibrationTamble::Instance.alive()) CalibrationTamble::Instance->Open(panelToHide);
}

void OpenCalibrationTamble::describe(engine::meta::TypeBuilder<OpenCalibrationTamble>& t) {
  t.field("panelToHide", &OpenCalibrationTamble::panelToHide).method("OnClick", &OpenCalibrationTamble::OnClick);
}

// The scene publishes its CalibrationTamble when it starts; a fresh process has none.
const engine::ProcessReset kResetInstance{[] { CalibrationTamble::Instance = {}; }};
