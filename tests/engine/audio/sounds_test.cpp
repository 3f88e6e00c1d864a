// The committed sounds are what the generator in tools/ makes, and they are fit to ship.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "tools/MusicSynth.h"
#include "tools/SoundSynth.h"

namespace {

class CommittedSounds : public ::testing::Test {
 protected:
  void SetUp() override { engine::Assets::setRoot(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets"); }
  static std::shared_ptr<engine::AudioClip> load(const std::string& file) {
    return engine::Assets::load<engine::AudioClip>("sounds/" + file);
  }
  /// Sign changes per second: for these tones, twice the pitch.
  static double crossings(const std::vector<float>& s, size_t count) {
    int n = 0;
    for (size_t i = 1; i < count; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n * static_cast<double>(tools::sounds::kRate) / static_cast<double>(count);
  }
};

TEST_F(CommittedSounds, AreTheGeneratorsOutput) {
  for (const tools::sounds::Sound& made : tools::sounds::makeSounds()) {
    SCOPED_TRACE(made.file);
    auto clip = load(made.file);
    ASSERT_EQ(clip->channels(), 1);
    ASSERT_EQ(clip->sampleRate(), tools::sounds::kRate);
    ASSERT_EQ(clip->frames(), made.samples.size()) << "run tools/make_sounds again";
    int worst = 0;
    for (size_t i = 0; i < made.samples.size(); ++i)
      worst = std::max(worst, std::abs(static_cast<int>(std::lround(clip->samples()[i] * 32768.0f)) - made.samples[i]));
    EXPECT_LE(worst, 1) << "run tools/make_sounds again";  // a last-bit difference of another maths library is fine
  }
}

TEST_F(CommittedSounds, TheWeeksTracksAreTheGeneratorsOutputAndLoopWithoutASeam) {
  for (const tools::music::Track& made : tools::music::makeTracks()) {
    SCOPED_TRACE(made.file);
    auto clip = load(made.file);
    ASSERT_EQ(clip->channels(), 1);
    ASSERT_EQ(clip->sampleRate(), tools::music::kRate);
    ASSERT_EQ(clip->frames(), made.samples.size()) << "run tools/make_sounds again";
    int worst = 0;
    for (size_t i = 0; i < made.samples.size(); ++i)
      worst =
          std::max(worst, std::abs(static_cast<int>(std::lround(clip->samples()[i] * 128.0f)) + 128 - made.samples[i]));
    EXPECT_LE(worst, 1) << "run tools/make_sounds again";
    EXPECT_NEAR(clip->length(), made.bars * 4 * 60.0 / made.bpm, 1.0 / tools::music::kRate) << "whole bars";
    // The seam: the step from the last sample to the first is no larger than the steps around it.
    const std::vector<float>& s = clip->samples();
    double step = 0;
    for (size_t i = 1; i < 200; ++i)
      step = std::max({step, static_cast<double>(std::abs(s[i] - s[i - 1])),
                       static_cast<double>(std::abs(s[s.size() - i] - s[s.size() - i - 1]))});
    EXPECT_LE(std::abs(s.front() - s.back()), step);
  }
}

TEST_F(CommittedSounds, CuesAreShortCleanAndEachLaneHasItsOwnPitch) {
  double lastPitch = 0;
  for (const char* file : {"btn.wav", "left.wav", "up.wav", "down.wav", "right.wav", "miss.wav", "victory.wav"}) {
    SCOPED_TRACE(file);
    const std::vector<float>& s = load(file)->samples();
    EXPECT_LT(s.size(), static_cast<size_t>(1.2 * tools::sounds::kRate));
    EXPECT_LT(std::abs(s.front()), 0.01f);  // no click at either end
    EXPECT_LT(std::abs(s.back()), 0.01f);
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.75f);  // room for cues that overlap
    std::string name = file;
    if (name == "left.wav" || name == "up.wav" || name == "down.wav" || name == "right.wav") {
      double pitch = crossings(s, 2205) / 2;
      EXPECT_GT(pitch, lastPitch * 1.1);  // Left, Up, Down, Right rise: one never passes for another
      lastPitch = pitch;
    }
  }
  EXPECT_NEAR(lastPitch, 1046.5, 30);
}

TEST_F(CommittedSounds, TheMusicLoopsWithoutASeam) {
  const std::vector<float>& s = load("music.wav")->samples();
  EXPECT_NEAR(static_cast<double>(s.size()) / tools::sounds::kRate, 4.0, 1e-9);
  double step = 0;  // the largest step between neighbours just before and just after the seam
  for (size_t i = 1; i < 100; ++i)
    step = std::max({step, static_cast<double>(std::abs(s[i] - s[i - 1])),
                     static_cast<double>(std::abs(s[s.size() - i] - s[s.size() - i - 1]))});
  EXPECT_GT(step, 0.0);
  EXPECT_LE(std::abs(s.front() - s.back()), 2 * step);
}

}  // namespace
