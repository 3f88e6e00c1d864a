#pragma once
// A flip-book player: a list of sprite frames advanced on frame ticks at `frameRate` frames per
// second of real time, so it keeps playing while the game's time scale is zero. Subclasses choose
// where a frame is shown (UI image, sprite renderer, mesh material). Playback starts when the
// component is enabled (unless `playOnEnable` is off); only an advance shows a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/meta/Meta.h"
#include "engine/render/Sprite.h"

namespace Ovaro {

class SimpleAnimation : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  /// Frames per second of real time; 0 never advances.
  int32_t frameRate = 0;
  bool playOnEnable = true;
  /// Go on after an end frame.
  bool Loop = false;
  /// Play from the last frame towards the first.
  bool Reverse = false;
  /// The frames, in playing order.
  std::vector<std::shared_ptr<engine::Sprite>> Frames;

  /// Goes on from the current frame and time mark.
  void Play() { isPlaying = true; }
  void Pause() { isPlaying = false; }
  /// Stops and resets the frame (the display keeps its frame until the next advance).
  void Stop();
  /// Resets the frame, runs the restart callback, plays.
  void Restart();
  /// Replaces the callback run when an end frame is reached (empty clears it).
  void OnComplete(Callback callback) { onCompleteCallback = std::move(callback); }
  /// Replaces the callback run by Restart().
  void OnRestart(Callback callback) { onRestartCallback = std::move(callback); }

  [[nodiscard]] bool playing() const { return isPlaying; }
  [[nodiscard]] int32_t frame() const { return currentFrame; }
  /// Real time (seconds since start-up) of the last advance or enabling.
  [[nodiscard]] float lastFrameTime() const { return lastFrame; }

  static void describe(engine::meta::TypeBuilder<SimpleAnimation>& t);

 protected:
  /// Shows Frames[currentFrame].
  virtual void OnFrameChange() = 0;

  void onEnable() override;
  void onTick() override;

  /// The sprite of the current frame, or nullptr when currentFrame is outside the list.
  [[nodiscard]] const engine::Sprite* currentSprite() const;
  /// Logs, once per component, that the display component it drives is missing.
  void reportMissingDisplay(std::string_view component);

  int32_t currentFrame = 0;

 private:
  void ResetFrame();
  void Advance();

  Callback onCompleteCallback;
  Callback onRestartCallback;
  bool isPlaying = false;
  float lastFrame = 0;
  bool reportedNoFrames_ = false;
  bool reportedNoDisplay_ = false;
};

}  // namespace Ovaro
