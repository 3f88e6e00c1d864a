#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

using engine::AudioChannel;
using engine::AudioClip;
using engine::AudioMixer;

constexpr int kRate = 48000;

/// A clip holding one level throughout: the mix then shows the gains plainly.
std::shared_ptr<AudioClip> level(float value, double seconds, int rate = kRate) {
  return AudioClip::fromSamples(std::vector<float>(static_cast<size_t>(seconds * rate), value), 1, rate, "level");
}

struct Mix {
  std::vector<float> samples;
  float left(size_t frame) const { return samples[2 * frame]; }
  float right(size_t frame) const { return samples[2 * frame + 1]; }
  size_t frames() const { return samples.size() / 2; }
};

Mix render(AudioMixer& m, size_t frames) {
  Mix out;
  out.samples.resize(frames * 2);
  for (size_t at = 0; at < frames; at += 512) m.render(out.samples.data() + at * 2, std::min<size_t>(512, frames - at));
  return out;
}

/// Frames past the gain glide, where the level is steady.
constexpr size_t kSettled = AudioMixer::kRampFrames;

TEST(AudioMixer, OneShotsOverlapAndSumWithVolumeScaleAndPan) {
  AudioMixer m(kRate);
  AudioChannel a = m.openChannel();
  m.setMix(a, {.volume = 0.5f, .pan = -0.5f});
  ASSERT_TRUE(m.playOnce(a, level(0.4f, 0.1), 1.0f, 128));
  Mix first = render(m, 2400);  // 50 ms: the first cue alone
  EXPECT_FLOAT_EQ(first.left(100), 0.2f);
  EXPECT_FLOAT_EQ(first.right(100), 0.1f);  // panned half left: the right side at half level
  ASSERT_TRUE(m.playOnce(a, level(0.4f, 0.1), 0.5f, 128));
  Mix both = render(m, 1200);  // the second does not cut the first
  EXPECT_FLOAT_EQ(both.left(100), 0.2f + 0.1f);
  EXPECT_EQ(m.activeVoices(), 2);
  Mix tail = render(m, 4800);  // from 75 ms: the first ends at 100 ms, the second at 150 ms
  EXPECT_FLOAT_EQ(tail.left(100), 0.3f);
  EXPECT_FLOAT_EQ(tail.left(1300), 0.1f);
  EXPECT_FLOAT_EQ(tail.left(3700), 0.0f);
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(AudioMixer, MuteSilencesVoicesInFlightWhichKeepTheirPlaceInTime) {
  AudioMixer m(kRate);
  AudioChannel ch = m.openChannel();
  std::vector<float> ramp(kRate);  // one second rising from 0 to 1: the level tells the position
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / kRate;
  m.playOnce(ch, AudioClip::fromSamples(ramp, 1, kRate), 1, 128);
  render(m, 4800);
  m.setMix(ch, {.mute = true});
  Mix muted = render(m, 4800);
  for (size_t f = kSettled; f < muted.frames(); ++f) ASSERT_EQ(muted.left(f), 0.0f) << f;
  EXPECT_GT(std::abs(muted.left(0)), 0.0f);  // the first frames glide down instead of clicking
  m.setMix(ch, {.mute = false});
  Mix back = render(m, 512);
  EXPECT_NEAR(back.left(kSettled), (9600.0f + kSettled) / kRate, 1e-4);  // 200 ms in, as if never muted
}

TEST(AudioMixer, TheOwnClipLoopsStopsAndReportsWhetherItPlays) {
  AudioMixer m(kRate);
  AudioChannel ch = m.openChannel();
  m.setMix(ch, {.loop = true});
  EXPECT_FALSE(m.isPlaying(ch));
  m.play(ch, level(0.3f, 0.01), 128);
  EXPECT_TRUE(m.isPlaying(ch));  // before the mixer has even seen it
  Mix looped = render(m, 4800);  // ten times the clip's length
  EXPECT_FLOAT_EQ(looped.left(4700), 0.3f);
  EXPECT_TRUE(m.isPlaying(ch));
  m.playOnce(ch, level(0.1f, 1), 1, 128);
  m.stop(ch);
  EXPECT_FALSE(m.isPlaying(ch));
  Mix after = render(m, 1024);
  EXPECT_FLOAT_EQ(after.left(kSettled + 10), 0.1f);  // stop ends the own clip; the one-shot plays on

  m.setMix(ch, {.loop = false});
  m.play(ch, level(0.3f, 0.01), 128);
  render(m, 1024);  // 480 frames long: over within this block
  EXPECT_FALSE(m.isPlaying(ch));
}

TEST(AudioMixer, TheOwnClipCanStartPartWayInWrappedRoundWhenItLoops) {
  std::vector<float> ramp(kRate);  // one second rising from 0 to 1: the level tells the position
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / kRate;
  auto clip = AudioClip::fromSamples(ramp, 1, kRate);
  struct Case {
    bool loop;
    double start;
    float expected;  // the level kSettled frames in; negative for silence
  } cases[] = {{false, 0.25, 0.25f}, {true, 0.25, 0.25f}, {true, 1.75, 0.75f}, {false, 1.75, -1}, {true, -3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << ", start " << c.start);
    AudioMixer m(kRate);
    AudioChannel ch = m.openChannel();
    m.setMix(ch, {.loop = c.loop});
    m.play(ch, clip, 128, c.start);
    Mix out = render(m, 1024);
    if (c.expected < 0) {
      EXPECT_EQ(out.left(kSettled), 0.0f);
      EXPECT_FALSE(m.isPlaying(ch));
    } else {
      EXPECT_NEAR(out.left(kSettled), c.expected + static_cast<float>(kSettled) / kRate, 1e-4);
    }
  }
}

TEST(AudioMixer, PitchAndTheClipsOwnRateSetTheSpeed) {
  struct Case {
    int clipRate;
    float pitch;
    size_t expectedFrames;  // output frames the 0.1 s clip lasts
  };
  for (Case c : {Case{kRate, 1, 4800}, Case{kRate, 2, 2400}, Case{24000, 1, 4800}, Case{22050, 0.5f, 9600}}) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
    AudioMixer m(kRate);
    AudioChannel ch = m.openChannel();
    m.setMix(ch, {.pitch = c.pitch});
    m.playOnce(ch, level(0.5f, 0.1, c.clipRate), 1, 128);
    Mix out = render(m, 12000);
    size_t last = 0;
    for (size_t f = 0; f < out.frames(); ++f)
      if (out.left(f) != 0) last = f;
    EXPECT_NEAR(static_cast<double>(last + 1), static_cast<double>(c.expectedFrames), 2.0);
    EXPECT_NEAR(out.left(c.expectedFrames / 2), 0.5f, 1e-5);
  }
}

TEST(AudioMixer, WhenEveryVoiceIsBusyTheLeastImportantGivesWay) {
  AudioMixer m(kRate);
  AudioChannel low = m.openChannel(), high = m.openChannel();
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) m.playOnce(low, level(0.001f, 1), 1, 200);
  render(m, 512);
  EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
  m.playOnce(high, level(0.001f, 1), 1, 201);  // less important than all: refused
  render(m, 512);
  EXPECT_EQ(m.stolenVoices(), 0u);
  m.playOnce(high, level(0.5f, 1), 1, 0);
  Mix out = render(m, 512);
  EXPECT_EQ(m.stolenVoices(), 1u);
  EXPECT_NEAR(out.left(100), 0.5f + 0.063f, 1e-4);  // 63 quiet voices and the important one
}

TEST(AudioMixer, AClosedChannelFallsSilentAndItsSlotStartsClean) {
  AudioMixer m(kRate);
  AudioChannel ch = m.openChannel();
  m.setMix(ch, {.volume = 0.5f, .mute = true, .loop = true});
  m.play(ch, level(0.5f, 1), 128);
  m.playOnce(ch, level(0.5f, 1), 1, 128);
  render(m, 512);
  m.closeChannel(ch);
  AudioChannel again = m.openChannel();
  EXPECT_EQ(again.index, ch.index);  // the slot is reused...
  EXPECT_FALSE(m.isPlaying(again));  // ...but nothing of the old owner carries over
  EXPECT_FALSE(m.isPlaying(ch));
  m.playOnce(ch, level(0.5f, 1), 1, 128);  // a stale channel is refused
  Mix out = render(m, 512);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_EQ(out.left(300), 0.0f);
  m.playOnce(again, level(0.25f, 1), 1, 128);
  EXPECT_FLOAT_EQ(render(m, 512).left(10), 0.25f);  // full volume, unmuted: the defaults
}

TEST(AudioMixer, StopAllEndsOneShotsAskedForBeforeIt) {
  AudioMixer m(kRate);
  AudioChannel ch = m.openChannel();
  m.playOnce(ch, level(0.5f, 1), 1, 128);
  m.stopAll(ch);  // both requests reach the mixer in the same block
  m.playOnce(ch, level(0.25f, 1), 1, 128);
  EXPECT_FLOAT_EQ(render(m, 512).left(10), 0.25f);
}

TEST(AudioMixer, AFullRingRefusesOneShotsButNeverLosesMuteOrStop) {
  AudioMixer m(kRate);
  AudioChannel ch = m.openChannel();
  m.setMix(ch, {.loop = true});
  m.play(ch, level(0.5f, 1), 128);
  auto clip = level(0.001f, 0.01);
  for (size_t i = 0; i < AudioMixer::kQueueCapacity; ++i) ASSERT_TRUE(m.playOnce(ch, clip, 1, 250));
  EXPECT_FALSE(m.playOnce(ch, clip, 1, 250));
  EXPECT_EQ(m.droppedRequests(), 1u);
  m.setMix(ch, {.mute = true, .loop = true});
  m.stop(ch);
  render(m, 512);
  Mix out = render(m, 512);
  EXPECT_EQ(out.left(10), 0.0f);
  EXPECT_FALSE(m.isPlaying(ch));
}

TEST(AudioMixer, RendersOnItsOwnThreadWhileTheMainThreadRequests) {
  // The device thread of the desktop: render in a loop while voices start, mutes flip and
  // channels come and go. Run under the thread sanitizer this shows the hand-over is race-free.
  AudioMixer m(kRate);
  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::thread device([&] {
    std::vector<float> block(2 * 256);
    while (!done.load()) {
      m.render(block.data(), 256);
      for (float s : block)
        if (!std::isfinite(s) || std::abs(s) > 1) finite = false;
    }
  });
  auto clip = level(0.01f, 0.005);
  for (int i = 0; i < 2000; ++i) {
    AudioChannel ch = m.openChannel();
    m.setMix(ch, {.mute = i % 3 == 0, .loop = i % 2 == 0});
    m.playOnce(ch, clip, 1, 128);
    m.play(ch, clip, 128);
    if (i % 5 == 0) m.stop(ch);
    (void)m.isPlaying(ch);
    if (i % 4 == 0) std::this_thread::yield();
    m.closeChannel(ch);
  }
  while (m.renderedFrames() < 256 * 8) std::this_thread::yield();
  done = true;
  device.join();
  EXPECT_TRUE(finite);
}

TEST(AudioMixer, LoudSumsLeaveAtFullScale) {
  AudioMixer m(kRate);
  AudioChannel up = m.openChannel(), down = m.openChannel();
  m.setMix(down, {.pan = -1});
  for (int i = 0; i < 3; ++i) m.playOnce(up, level(0.5f, 0.1), 1, 128);
  for (int i = 0; i < 3; ++i) m.playOnce(down, level(-0.5f, 0.1), 1, 128);
  Mix out = render(m, 1024);
  EXPECT_EQ(out.left(kSettled), 0.0f);   // +1.5 and -1.5 cancel before the clamp
  EXPECT_EQ(out.right(kSettled), 1.0f);  // only the rising three reach the right side
}

// A device nobody listens to only advances the mixer: every voice must still start, loop and end
// on the same block as when it is mixed, whatever its rate.
TEST(AudioMixer, AdvancingWithoutMixingKeepsEveryVoiceOnTheSameBlocks) {
  AudioMixer heard(kRate), unheard(kRate);
  struct Side {
    AudioMixer& m;
    AudioChannel cue, music, pitched;
  } sides[] = {{heard, heard.openChannel(), heard.openChannel(), heard.openChannel()},
               {unheard, unheard.openChannel(), unheard.openChannel(), unheard.openChannel()}};
  auto shortClip = level(0.3f, 0.0517);
  auto oddRate = level(0.2f, 0.0731, 22050);
  auto loop = level(0.1f, 0.0413, 44100);
  std::vector<float> scratch(900 * 2);
  for (int block = 0; block < 400; ++block) {
    SCOPED_TRACE(testing::Message() << "block " << block);
    for (Side& s : sides) {
      if (block == 0) {
        s.m.setMix(s.music, {.volume = 0.8f, .loop = true});
        s.m.play(s.music, loop, 128);
        s.m.setMix(s.pitched, {.pitch = 0.73f});
      }
      if (block % 7 == 0) s.m.playOnce(s.cue, shortClip, 1, 128);
      if (block % 11 == 3) s.m.playOnce(s.pitched, oddRate, 0.5f, 128);
      if (block == 150) s.m.setMix(s.pitched, {.pitch = 1.37f, .mute = true});
      if (block == 200) s.m.setMix(s.music, {.volume = 0.8f, .loop = false});
      if (block == 300) s.m.play(s.music, oddRate, 128);
    }
    size_t frames = 700 + static_cast<size_t>(block % 3) * 100;  // frames per block vary as the clock does
    heard.render(scratch.data(), frames);
    unheard.advance(frames);
    ASSERT_EQ(heard.activeVoices(), unheard.activeVoices());
    ASSERT_EQ(heard.isPlaying(sides[0].music), unheard.isPlaying(sides[1].music));
  }
  EXPECT_EQ(heard.renderedFrames(), unheard.renderedFrames());
  EXPECT_FALSE(unheard.isPlaying(sides[1].music));  // the last own clip did not loop and has ended
}

}  // namespace
