/*
 * Steps through a list of frames on a real-time clock and leaves the drawing to subclasses. Each
 * tick compares the clock with the last time mark; when a frame interval has passed, Advance picks
 * the next index, reports end frames and calls OnFrameChange. Enabling resets both the mark and
 * the frame, while Restart resets only the frame.
 */
#include "Ovaro/Presentation/SimpleAnimation.h"

#include <string>

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace Ovaro {

namespace {
float realNow() { return static_cast<float>(engine::Time::secondsSinceLaunch()); }
}  // namespace

// With an empty list and Reverse on this gives -1, which currentSprite answers with nullptr.
void SimpleAnimation::ResetFrame() { currentFrame = Reverse ? static_cast<int32_t>(Frames.size()) - 1 : 0; }

void SimpleAnimation::Stop() {
  isPlaying = false;
  ResetFrame();
}

void SimpleAnimation::Restart() {
  ResetFrame();
  if (onRestartCallback) onRestartCallback();
  isPlaying = true;
}

void SimpleAnimation::onEnable() {
  isPlaying = playOnEnable;
  lastFrame = realNow();
  ResetFrame();
}

void SimpleAnimation::onTick() {
  if (!isPlaying || frameRate == 0) return;  // a rate of 0 is an endless interval
  const float now = realNow();
  // At a frameRate of 10 and a mark of 5.0, the advance comes on the first tick at about 5.1 or
  // later. The mark then moves to the present, so a long gap yields one advance and skips no
  // frames.
  if (now + (-1.0f / static_cast<float>(frameRate)) >= lastFrame) {
    lastFrame = realNow();
    Advance();
  }
}

void SimpleAnimation::Advance() {
  const auto count = static_cast<int32_t>(Frames.size());
  if (count == 0) {
    // Nothing to show; keep the playing state so frames added later simply start showing.
    if (!reportedNoFrames_) {
      reportedNoFrames_ = true;
      engine::DebugLog::warning("frame animation on '" + name() + "' has no frames to play");
    }
    return;
  }
  int32_t f;
  if (Reverse) {
    f = currentFrame - 1;
    if (f < 0 || f >= count) f = count - 1;  // also when the list shrank under the current frame
  } else {
    f = currentFrame + 1;
    if (f >= count || f < 0) f = 0;
  }
  currentFrame = f;
  // Both ends count in either direction: looping over 4 frames runs the callback at index 3 and
  // again at 0. It runs before the Loop test, so with Loop off playback ends even if the callback
  // calls Play.
  if (f == 0 || f == count - 1) {
    if (onCompleteCallback) onCompleteCallback();
    if (!Loop) isPlaying = false;
  }
  // Comes after the callback, so a frame reset made there is what gets shown.
  OnFrameChange();
}

const engine::Sprite* SimpleAnimation::currentSprite() const {
  if (currentFrame < 0 || static_cast<size_t>(currentFrame) >= Frames.size()) return nullptr;
  return Frames[static_cast<size_t>(currentFrame)].get();
}

void SimpleAnimation::reportMissingDisplay(std::string_view component) {
  if (reportedNoDisplay_) return;
  reportedNoDisplay_ = true;
  engine::DebugLog::warning("frame animation on '" + name() + "' has no " + std::string(component) +
                            " to show its frames on");
}

void SimpleAnimation::describe(engine::meta::TypeBuilder<SimpleAnimation>& t) {
  using engine::meta::kPrivate;
  t.field("frameRate", &SimpleAnimation::frameRate)
      .field("playOnEnable", &SimpleAnimation::playOnEnable)
      .field("Loop", &SimpleAnimation::Loop)
      .field("Reverse", &SimpleAnimation::Reverse)
      .field("isPlaying", &SimpleAnimation::isPlaying, kPrivate)
      .field("currentFrame", &SimpleAnimation::currentFrame, kPrivate)
      .field("lastFrame", &SimpleAnimation::lastFrame, kPrivate)
      .field("Frames", &SimpleAnimation::Frames)
      .method("Play", &SimpleAnimation::Play)
      .method("Pause", &SimpleAnimation::Pause)
      .method("Stop", &SimpleAnimation::Stop)
      .method("Restart", &SimpleAnimation::Restart);
}

}  // namespace Ovaro
