// The weeks' songs: the committed charts are what the tool writes from the scores; every note of
// every difficulty stands on an onset the score plays (and the rendered track has a sound starting
// there); each difficulty keeps its density, chords and holds; each song has its shape and length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/ChartFile.h"
#include "game/SongScore.h"

namespace {

std::filesystem::path chartFile(int week) {
  return std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets" / "charts" / ("week" + std::to_string(week) + ".chart");
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Songs, TheCommittedChartsAreTheToolsOutput) {
  for (int w = 0; w < songs::kWeeks; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(slurp(chartFile(w)), charts::write(songs::songOf(songs::weekScore(w))))
        << "run build/dev/tools/make_songs from the project root";
  }
}

TEST(Songs, EveryNoteOfEveryChartStandsOnAnOnsetOfTheScore) {
  for (int w = 0; w < songs::kWeeks; ++w) {
    SCOPED_TRACE(w);
    const songs::Score score = songs::weekScore(w);
    const Song song = charts::read(chartFile(w), chartFile(w).filename().string());
    EXPECT_EQ(songs::scoreFor(song.music), songs::scoreFor("score:" + score.name));
    std::vector<double> onsets;
    for (double b : songs::onsetBeats(score)) onsets.push_back(score.tempo().secondsAt(b));
    ASSERT_EQ(song.charts.size(), 3u);
    for (const Chart& c : song.charts)
      for (const ChartNote& n : c.notes) {
        auto it = std::lower_bound(onsets.begin(), onsets.end(), n.seconds - 0.001);
        ASSERT_TRUE(it != onsets.end() && std::abs(*it - n.seconds) <= 0.001)
            << c.difficulty << " note at beat " << n.beat << " (" << n.seconds << " s) has no onset within 1 ms";
      }
  }
}

TEST(Songs, EachDifficultyKeepsItsDensityChordsAndHolds) {
  struct Level {
    const char* name;
    double lowest, highest;
    bool chords, holds;
  } levels[] = {{"Easy", 1, 2, false, false}, {"Normal", 2, 4, false, true}, {"Hard", 4, 7, true, true}};
  for (int w = 0; w < songs::kWeeks; ++w) {
    const Song song = charts::read(chartFile(w), "week");
    for (const Level& l : levels) {
      SCOPED_TRACE(std::to_string(w) + " " + l.name);
      const Chart* c = song.chart(l.name);
      ASSERT_NE(c, nullptr);
      EXPECT_GE(c->density(), l.lowest);
      EXPECT_LE(c->density(), l.highest);
      EXPECT_EQ(c->chordNotes() > 0, l.chords);
      EXPECT_EQ(c->holds() > 0, l.holds);
      // A hold's tail lies on the music's time too, and nothing else starts in its lane meanwhile.
      for (size_t i = 0; i < c->notes.size(); ++i) {
        const ChartNote& n = c->notes[i];
        for (size_t j = i + 1; j < c->notes.size() && c->notes[j].seconds <= n.endSeconds(); ++j)
          if (c->notes[j].lane == n.lane && n.isHold())
            ADD_FAILURE() << "a note in a held lane at beat " << c->notes[j].beat;
      }
      // Easy and Normal play one thing at a time, hold included.
      if (!l.chords) {
        for (size_t i = 1; i < c->notes.size(); ++i)
          EXPECT_GT(c->notes[i].seconds, c->notes[i - 1].endSeconds()) << "at beat " << c->notes[i].beat;
      }
    }
  }
}

TEST(Songs, EachSongHasItsShapeAndLastsNinetyToAHundredAndFiftySeconds) {
  std::set<std::string> titles;
  for (int w = 0; w < songs::kWeeks; ++w) {
    SCOPED_TRACE(w);
    const songs::Score score = songs::weekScore(w);
    EXPECT_GE(score.lengthSeconds(), 90);
    EXPECT_LE(score.lengthSeconds(), 150);
    std::vector<std::string> names;
    for (const songs::Section& s : score.sections) names.push_back(s.name);
    EXPECT_EQ(names.front(), "intro");
    EXPECT_EQ(names.back(), "outro");
    for (const char* part : {"verse", "chorus", "break"})
      EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
    titles.insert(score.title);
  }
  EXPECT_EQ(titles.size(), static_cast<size_t>(songs::kWeeks)) << "six songs, six titles";
}

// The rendered track, not only the score: in the few milliseconds after a note's time the track's
// attack (the energy of its changes) is stronger than just before it, for nearly every note (one
// under a loud chorus may start softly), and clearly less often at moments between the notes.
TEST(Songs, TheRenderedTrackHasASoundBeginningAtTheNotes) {
  for (int w = 0; w < songs::kWeeks; ++w) {
    SCOPED_TRACE(w);
    const songs::Score score = songs::weekScore(w);
    const std::vector<float> track = songs::render(score);
    ASSERT_EQ(track.size(), static_cast<size_t>(std::ceil(score.lengthSeconds() * songs::kSampleRate)));
    float peak = 0;
    for (float v : track) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.89f, 0.01f);
    auto energy = [&](double from, double to) {
      double e = 0;
      for (auto i = static_cast<size_t>(from * songs::kSampleRate); i < static_cast<size_t>(to * songs::kSampleRate);
           ++i)
        e += (track[i] - track[i - 1]) * (track[i] - track[i - 1]);
      return e;
    };
    const Song song = songs::songOf(score);  // the chart lives in the song: keep it
    const Chart& hard = *song.chart("Hard");
    int louder = 0;
    for (const ChartNote& n : hard.notes)
      louder += energy(n.seconds, n.seconds + 0.006) > energy(n.seconds - 0.006, n.seconds);
    EXPECT_GE(louder, static_cast<int>(hard.notes.size() * 9 / 10)) << "of " << hard.notes.size();
    // And the same one beat later than the notes, where the track is often quieter: the test tells.
    int shifted = 0;
    for (const ChartNote& n : hard.notes) {
      const double t = n.seconds + score.beatSeconds() * 0.375;
      shifted += energy(t, t + 0.006) > energy(t - 0.006, t);
    }
    EXPECT_LT(shifted, louder);
  }
}

}  // namespace
