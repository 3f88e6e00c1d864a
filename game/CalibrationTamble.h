#pragma once
// The tap-along calibration of the audio offset: a steady click track plays and the player taps on
// its beats for a few bars; the mean lateness of the taps (after the first bar, which is for
// listening, and leaving out taps far from the rest) becomes SettingsTamble's audio offset, saved at
// once. Opened from the settings panel (OpenCalibrationTamble on its button).
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Text.h"

class CalibrationTamble : public engine::Behaviour {
 public:
  /// The scene's calibration, published when it starts.
  static inline engine::Ref<CalibrationTamble> Instance;

  engine::Ref<engine::SceneObject> panel;   // shown while calibrating; a tap on it is a tap on the beat
  engine::Ref<engine::ui::Text> hintText;   // how many taps are still wanted, then the result
  std::shared_ptr<engine::AudioClip> clip;  // the click track, beat 0 at its start
  float beatsPerMinute = 100;
  int tapsWanted = 16;
  int listenBeats = 4;  // beats before the first tap that counts

  /// Starts the click track and shows the panel; `returnTo` is hidden meanwhile and shown again after.
  void Open(engine::Ref<engine::SceneObject> returnTo = {});
  /// A tap on the beat (the panel's button, or a lane key).
  void OnTap();
  /// Leaves without changing the offset.
  void OnClick_Cancel();
  [[nodiscard]] bool isOpen() const { return open_; }

  /// The offset in milliseconds that taps this many seconds after their beats give: the mean of
  /// those within a quarter beat of their median (a tap on the wrong beat says nothing about latency).
  [[nodiscard]] static int offsetFrom(const std::vector<double>& lateness, double beatSeconds);

  static void describe(engine::meta::TypeBuilder<CalibrationTamble>& t);

 protected:
  void onStart() override;

 private:
  void close();
  bool open_ = false;
  double startedAt_ = 0;
  std::vector<double> lateness_;
  engine::Ref<engine::SceneObject> returnTo_;
  std::shared_ptr<engine::AudioClip> previousClip_;
};

/// On a button: opens the calibration, hiding `panelToHide` (the settings panel) meanwhile.
class OpenCalibrationTamble : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> panelToHide;
  void OnClick();
  static void describe(engine::meta::TypeBuilder<OpenCalibrationTamble>& t);
};
