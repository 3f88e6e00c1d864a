#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "tests/support/World.h"

namespace {

using engine::AudioClip;
using engine::AudioRequest;
using engine::AudioSource;
using engine::AudioSystem;

/// A clip holding one level throughout.
std::shared_ptr<AudioClip> steady(float value, double seconds, std::string name = "level") {
  return AudioClip::fromSamples(std::vector<float>(static_cast<size_t>(seconds * 48000), value), 1, 48000,
                                std::move(name));
}

class AudioSourceTest : public tamble::testing::WorldTest {
 protected:
  AudioSourceTest() {
    device = world->service<AudioSystem>().headless();
    device->setCapture(true);
  }
  AudioSource& source(const char* name) { return world->make(name).add<AudioSource>(); }
  /// Left channel of the captured mix at `seconds` from the start of the capture.
  float heard(double seconds) const { return device->captured().at(2 * static_cast<size_t>(seconds * 48000)); }
  std::vector<AudioRequest::Kind> kinds() const {
    std::vector<AudioRequest::Kind> k;
    for (const auto& r : device->requests()) k.push_back(r.kind);
    return k;
  }

  engine::HeadlessAudioDevice* device = nullptr;
};

TEST_F(AudioSourceTest, EverySettingIsKeptAndReadBackEvenWhenTheMixHasNoUseForIt) {
  engine::SceneObject& o = world->make("speaker");
  o.setActive(false);
  AudioSource& s = o.add<AudioSource>();
  engine::meta::ReadContext ctx;
  const auto& type = engine::meta::typeOf<AudioSource>();
  engine::meta::readMembers(type, &s,
                            {{"mute", true},
                             {"bypassEffects", true},
                             {"bypassListenerEffects", true},
                             {"bypassReverbZones", true},
                             {"playOnAwake", false},
                             {"loop", true},
                             {"priority", 300},
                             {"volume", 0.25},
                             {"pitch", 5.0},
                             {"stereoPan", -2.0},
                             {"spatialBlend", 0.75},
                             {"reverbZoneMix", 1.05}},
                            ctx);
  o.setActive(true);  // waking brings data into range
  EXPECT_TRUE(s.mute());
  EXPECT_TRUE(s.bypassEffects());
  EXPECT_TRUE(s.bypassListenerEffects());
  EXPECT_TRUE(s.bypassReverbZones());
  EXPECT_FALSE(s.playOnAwake());
  EXPECT_TRUE(s.loop());
  EXPECT_EQ(s.priority(), 256);
  EXPECT_FLOAT_EQ(s.volume(), 0.25f);
  EXPECT_FLOAT_EQ(s.pitch(), 3.0f);
  EXPECT_FLOAT_EQ(s.stereoPan(), -1.0f);
  EXPECT_FLOAT_EQ(s.spatialBlend(), 0.75f);
  EXPECT_FLOAT_EQ(s.reverbZoneMix(), 1.05f);
  engine::meta::WriteContext w;
  engine::Json written = engine::meta::writeMembers(type, &s, w);
  EXPECT_EQ(written["spatialBlend"], 0.75);
  EXPECT_EQ(written["bypassReverbZones"], true);
  EXPECT_EQ(written["clip"], nullptr);

  AudioSource& fresh = source("fresh");  // the defaults of a new source
  EXPECT_TRUE(fresh.playOnAwake());
  EXPECT_EQ(fresh.priority(), 128);
  EXPECT_FLOAT_EQ(fresh.reverbZoneMix(), 1.0f);
  fresh.setVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(fresh.volume(), 1.0f);
}

TEST_F(AudioSourceTest, PlaysOnAwakeWithTheSettingsGivenInTheFrameItWasMade) {
  AudioSource& music = source("music");  // made first, set up right after: the way code makes sources
  music.setClip(steady(0.2f, 0.05, "loop"));
  music.setLoop(true);
  AudioSource& quiet = source("quiet");
  quiet.setClip(steady(0.2f, 0.05));
  quiet.setPlayOnAwake(false);
  AudioSource& stopped = source("stopped");
  stopped.setClip(steady(0.2f, 0.05));
  stopped.stop();  // an explicit request in the same frame wins
  EXPECT_FALSE(music.isPlaying());
  frames(1);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(quiet.isPlaying());
  EXPECT_FALSE(stopped.isPlaying());
  run(0.5);
  EXPECT_TRUE(music.isPlaying());  // ten times round its loop
  EXPECT_FLOAT_EQ(heard(0.4), 0.2f);
  ASSERT_FALSE(device->requests().empty());
  EXPECT_EQ(device->requests()[0].source, "stopped");
  EXPECT_EQ(device->requests()[1].kind, AudioRequest::Kind::Play);
  EXPECT_EQ(device->requests()[1].clip, "loop");
}

TEST_F(AudioSourceTest, TwoQuickCuesOverlapAndMuteSilencesBothAtOnce) {
  AudioSource& fx = source("fx");
  fx.setVolume(0.5f);
  fx.playOnce(steady(0.4f, 0.3, "left"), 1.0f);
  frames(3);  // 50 ms later
  fx.playOnce(steady(0.4f, 0.3, "up"), 0.5f);
  run(0.1);
  EXPECT_FLOAT_EQ(heard(0.025), 0.2f);
  EXPECT_FLOAT_EQ(heard(0.1), 0.2f + 0.1f);  // the second cue sounds with the first
  fx.setMute(true);
  run(0.1);
  EXPECT_FLOAT_EQ(heard(0.2), 0.0f);  // muted at once, though both still play
  fx.setMute(false);
  run(0.3);
  EXPECT_FLOAT_EQ(heard(0.28), 0.3f);  // they went on in silence and are heard again
  EXPECT_FLOAT_EQ(heard(0.32), 0.1f);  // the first ended on time, at 300 ms
  EXPECT_FLOAT_EQ(heard(0.36), 0.0f);  // and the second at 350 ms
  using K = AudioRequest::Kind;
  EXPECT_EQ(kinds(), (std::vector<K>{K::OneShot, K::OneShot, K::Mute, K::Mute}));
  EXPECT_FLOAT_EQ(device->requests()[1].volume, 0.5f);
  EXPECT_EQ(device->requests()[1].clip, "up");
}

TEST_F(AudioSourceTest, OffTheClockTheDeviceRendersOnlyWhenAsked) {
  device->setFollowClock(false);
  AudioSource& fx = source("fx");
  fx.setStereoPan(1);
  fx.playOnce(steady(0.5f, 0.2), 1.0f);
  frames(6);
  EXPECT_TRUE(device->captured().empty());  // no time has passed for the sound
  std::vector<float> mix = device->render(0.1);
  ASSERT_EQ(mix.size(), 2u * 4800);
  EXPECT_FLOAT_EQ(mix[2 * 100], 0.0f);  // panned hard right
  EXPECT_FLOAT_EQ(mix[2 * 100 + 1], 0.5f);
  EXPECT_FLOAT_EQ(device->render(0.2)[2 * 4700 + 1], 0.5f);  // it resumes where it was: 0.1 s + 4700 frames
  EXPECT_EQ(world->service<AudioSystem>().mixer().activeVoices(), 0);
}

TEST_F(AudioSourceTest, ADisabledSourceFallsSilentAndRefusesToPlay) {
  AudioSource& s = source("speaker");
  s.setClip(steady(0.3f, 1));
  s.setLoop(true);
  s.playOnce(steady(0.1f, 1));
  frames(1);
  ASSERT_TRUE(s.isPlaying());
  s.sceneObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  device->clearCaptured();
  s.playOnce(steady(0.1f, 1));
  EXPECT_TRUE(log->contains("cannot play a one-shot: the source is not active and enabled"));
  run(0.1);
  EXPECT_FLOAT_EQ(heard(0.05), 0.0f);
  s.sceneObject().setActive(true);  // enabled again: its clip plays on awake once more
  frames(1);
  EXPECT_TRUE(s.isPlaying());
}

}  // namespace
