// The sound card device: SDL's audio thread pulls the mixer, a cue plays and ends there, and once
// stopped the device leaves the mixer alone. Runs on SDL's dummy driver, which paces itself like a card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "backends/sdl/SdlAudio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace backends::sdl {
namespace {

// Waits up to `seconds` for `done`.
template <class F>
bool eventually(F done, double seconds = 5) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

TEST(SdlAudioDevice, TheAudioThreadPullsTheMixerUntilStopped) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = SdlAudioDevice::open(48000, error);
  if (!device) GTEST_SKIP() << "SDL's dummy audio driver is missing: " << error;
  EXPECT_EQ(device->sampleRate(), 48000);
  EXPECT_LE(device->bufferFrames(), 1024) << "a cue must be heard within a short buffer";

  auto mixer = std::make_shared<engine::AudioMixer>(48000);
  device->start(mixer);
  ASSERT_TRUE(eventually([&] { return mixer->renderedFrames() >= 4800; })) << "no callback ran";

  engine::AudioChannel ch = mixer->openChannel();
  std::vector<float> beep(2400, 0.5f);  // 50 ms, mono
  ASSERT_TRUE(mixer->playOnce(ch, engine::AudioClip::fromSamples(beep, 1, 48000), 1, 128));
  EXPECT_TRUE(eventually([&] { return mixer->activeVoices() == 1; })) << "the cue never started";
  EXPECT_TRUE(eventually([&] { return mixer->activeVoices() == 0; })) << "the cue never ended";

  device->setPaused(true);
  uint64_t held = mixer->renderedFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_LE(mixer->renderedFrames() - held, static_cast<uint64_t>(device->bufferFrames())) << "paused, yet pulling";
  device->setPaused(false);
  EXPECT_TRUE(eventually([&] { return mixer->renderedFrames() > held + 4800; }));

  device->stop();
  uint64_t at = mixer->renderedFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(mixer->renderedFrames(), at) << "a stopped device still renders";
  EXPECT_GT(device->callbacks(), 0u);
}

}  // namespace
}  // namespace backends::sdl
