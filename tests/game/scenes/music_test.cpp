// The weeks' music: one track per week at a tempo that fits its spawn interval, long enough and
// varied, started at the phase that puts every note's hit on a beat, shifted by the audio offset.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/time/Time.h"
#include "game/PauseMenuTamble.h"
#include "game/SettingsTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

using MusicTest = GameTest;

/// How far `t` lies from the nearest beat of a grid of `beat` seconds through `first`.
double offBeat(double t, double first, double beat) {
  double k = std::round((t - first) / beat);
  return std::abs(t - (first + k * beat));
}

TEST_F(MusicTest, EachWeekHasItsOwnLongVariedTrackAtATempoThatFitsItsInterval) {
  std::map<std::string, int> tracks;
  for (size_t i = 0; i < game().listWeeks.size(); ++i) {
    const Week& w = game().listWeeks[i];
    SCOPED_TRACE("week " + std::to_string(i));
    ASSERT_TRUE(w.music);
    ++tracks[w.music->name];
    EXPECT_GE(w.music->length(), 30.0) << "at least 30 s before it loops";
    const double halfBeats = w.timeNextNote / (w.beatSeconds() / 2);
    EXPECT_NEAR(halfBeats, std::round(halfBeats), 1e-4) << "the interval is a whole number of half beats";
    // Variety: bars of the track are not all one bar over again.
    const std::vector<float>& s = w.music->samples();
    const auto bar = static_cast<size_t>(4 * w.beatSeconds() * w.music->sampleRate());
    int differing = 0, bars = 0;
    for (size_t b = 1; (b + 1) * bar <= s.size(); ++b, ++bars) {
      double diff = 0, level = 0;
      for (size_t n = 0; n < bar; ++n) {
        diff += (s[b * bar + n] - s[n]) * (s[b * bar + n] - s[n]);
        level += s[n] * s[n];
      }
      differing += diff > 0.25 * level ? 1 : 0;
    }
    EXPECT_GE(differing, bars / 2) << "most bars differ from the first";
  }
  EXPECT_EQ(tracks.size(), game().listWeeks.size()) << "one track per week";
}

TEST_F(MusicTest, EveryNoteReachesItsCheckPointOnABeatOfTheTrackThatPlays) {
  // A strong and a weak bot: weeks completed, weeks lost and begun again, each restarts the music.
  for (double accuracy : {1.0, 0.45}) {
    SCOPED_TRACE(accuracy);
    relaunch();
    frames(1);
    attachAutoplay(*world, accuracy);
    run(100);
    const engine::Json* music = nullptr;
    int checked = 0, tracks = 0;
    for (const engine::Json& e : events) {
      if (e["event"] == "week_completed" || e["event"] == "loss") music = nullptr;
      if (e["event"] == "music") music = &e, ++tracks;
      if (e["event"] != "spawn") continue;
      ASSERT_NE(music, nullptr) << "a track starts with every week, before its first note";
      const double beat = 60.0 / (*music)["bpm"].get<double>();
      // Within the transcript's millisecond rounding of the two times.
      EXPECT_LE(offBeat(e["hitAt"].get<double>(), (*music)["firstBeat"].get<double>(), beat), 0.0011) << e.dump();
      ++checked;
    }
    EXPECT_GE(checked, 40);
    EXPECT_GE(tracks, 3);
  }
}

TEST_F(MusicTest, TapToPlayCountsInOnTheBeatsAndTheFirstNoteArrivesOnTheDownbeatAfter) {
  ui().OnClick_Start();
  ui().OnClick_TapToPlay();
  EXPECT_EQ(count("week_begun"), 0u) << "the week waits for the count";
  ASSERT_TRUE(game().countInText);
  EXPECT_EQ(game().countInText->text, "3");
  EXPECT_TRUE(shown(engine::Ref<engine::SceneObject>(&game().countInText->sceneObject())));
  ASSERT_TRUE(runUntil([&] { return count("spawn") > 0; }, 5));
  run(1.0);
  const auto music = named("music");
  const auto counts = named("count_in");
  const auto spawns = named("spawn");
  ASSERT_EQ(music.size(), 1u);
  ASSERT_EQ(counts.size(), 3u);
  const double beat = 60.0 / music[0]["bpm"].get<double>(), first = music[0]["firstBeat"].get<double>();
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(counts[i]["n"], 3 - static_cast<int>(i));
    EXPECT_LE(offBeat(counts[i]["t"].get<double>(), first, beat), 1 / 60.0 + 0.001) << "shown on the beats";
  }
  const double hitAt = spawns[0]["hitAt"].get<double>();
  EXPECT_NEAR(hitAt, counts[2]["t"].get<double>() + beat, 1 / 60.0 + 0.001) << "the beat after the count's 1";
  EXPECT_LE(offBeat(hitAt, first, beat), 0.0011);
  EXPECT_FALSE(shown(engine::Ref<engine::SceneObject>(&game().countInText->sceneObject())))
      << "gone with the first note";
}

TEST_F(MusicTest, NotesStayOnTheBeatAfterPausesAndAds) {
  // The bot plays on while the menu (with its countdown) and full-screen ads stop game time at odd
  // moments; each hold's resume writes the beats' new times, and every later note lands on them.
  relaunch();
  frames(1);
  attachAutoplay(*world, 1.0);
  for (int i = 0; i < 8; ++i) {
    run(2.37 + 0.41 * i);
    if (i % 2 == 0) {
      world->sendPause(true);
      run(0.53);
      world->sendPause(false);
      if (PauseMenuTamble::Instance.alive() && PauseMenuTamble::Instance->isOpen())
        PauseMenuTamble::Instance->OnClick_Resume();
    } else {
      engine::Time::setTimeScale(0);  // a rewarded video pays out...
      run(1.13);
      engine::Time::setTimeScale(1);  // ...and closes
    }
  }
  run(20);
  const engine::Json* music = nullptr;
  int checked = 0, resumed = 0;
  for (const engine::Json& e : events) {
    if (e["event"] == "music") music = &e, resumed += e.contains("resumed") ? 1 : 0;
    if (e["event"] != "spawn" || !music) continue;
    const double beat = 60.0 / (*music)["bpm"].get<double>();
    EXPECT_LE(offBeat(e["hitAt"].get<double>(), (*music)["firstBeat"].get<double>(), beat), 0.0011) << e.dump();
    ++checked;
  }
  EXPECT_GE(checked, 30);
  EXPECT_GE(resumed, 6);
}

TEST_F(MusicTest, TheOffsetPlaysTheMusicThatMuchAheadAndTheHeardBeatsStayOnTheNotes) {
  std::vector<double> starts;
  for (int offset : {0, 120, -80}) {
    SCOPED_TRACE(offset);
    SettingsTamble::instance().setAudioOffsetMs(offset);
    events.clear();
    ui().OnClick_Start();
    tapToPlay();
    const auto music = named("music");
    const auto spawns = named("spawn");
    ASSERT_EQ(music.size(), 1u);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(music[0]["offsetMs"], offset);
    starts.push_back(music[0]["start"].get<double>());
    const double beat = 60.0 / music[0]["bpm"].get<double>();
    EXPECT_LE(offBeat(spawns[0]["hitAt"].get<double>(), music[0]["firstBeat"].get<double>(), beat), 0.0015);
    game().AbandonWeek();  // the next tap to play begins the week again
  }
  EXPECT_NEAR(starts[1] - starts[0], 0.120, 0.0015) << "heard late: played ahead";
  EXPECT_NEAR(starts[2] - starts[0], -0.080, 0.0015);
}

}  // namespace
