// Chart files and the chart model: times from a tempo map with changes, the reader's refusals (each
// naming the file, the line and the field), and a written song reading back the same.
#include <gtest/gtest.h>

#include <string>

#include "engine/meta/DataError.h"
#include "game/Chart.h"
#include "game/ChartFile.h"

namespace {

// Checks the chart model from tempo arithmetic up to whole files. The tempo map is tried on its
// own first; this text then goes through `parse`, once to check what each field becomes and once
// more by way of `write` to check that a second reading gives the same song. The refusal tests
// build small broken texts and catch the `DataError` that stops the reading, which carries the
// place and the field. The tests share only this constant text, so they do not depend on one
// another's order.
constexpr const char* kSong = R"(tamble-chart 1
# a test song
title    Two Tempos
artist   Tamble
music    score:test
length   30
offset   0.5
bpm      0 120
bpm      8 60

chart Easy 2
0 Left
4 Up hold 2
8 Down

chart Hard 7
0 Left
0 Right
7.5 Up hold 1.5
10 Down
)";

TEST(TempoMap, SecondsAndBeatsFollowEveryChangeBothWays) {
  // The offset is the time of beat 0 and each tempo runs until the next change: beat 12 is 0.5 + 8
  // × 0.5 + 4 × 1 = 8.5 s, and beat 16 adds four beats of 0.25 s to give 9.5. Beat -2 is counted
  // back at the first tempo, to -0.5 s.
  TempoMap t{0.5, {{0, 120}, {8, 60}, {12, 240}}};
  struct Case {
    double beat, seconds;
  } cases[] = {{0, 0.5}, {1, 1.0}, {8, 4.5}, {9, 5.5}, {12, 8.5}, {16, 9.5}, {-2, -0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beat);
    EXPECT_DOUBLE_EQ(t.secondsAt(c.beat), c.seconds);
    EXPECT_DOUBLE_EQ(t.beatAt(c.seconds), c.beat);
  }
  EXPECT_EQ(t.bpmAt(7.9), 120);
  // A change already counts at its own beat, while 7.9 still has the tempo before it.
  EXPECT_EQ(t.bpmAt(8), 60);
  // The text runs from the slowest to the fastest tempo, not from first to last: this map starts
  // at 120 yet reads 60-240. A single tempo is shown without a range.
  EXPECT_EQ(Song::bpmText(t), "60-240");
  EXPECT_EQ(Song::bpmText({0, {{0, 100}}}), "100");
}

TEST(ChartFile, ReadsTheSongItsChartsAndEachNotesTime) {
  const Song s = charts::parse(kSong, "two.chart");
  EXPECT_EQ(s.title, "Two Tempos");
  EXPECT_EQ(s.artist, "Tamble");
  EXPECT_EQ(s.music, "score:test");
  EXPECT_EQ(s.lengthSeconds, 30);
  EXPECT_EQ(s.bpmDisplay, "60-120");
  ASSERT_EQ(s.charts.size(), 2u);
  const Chart* hard = s.chart("hard");
  ASSERT_NE(hard, nullptr) << "difficulties compare without case";
  EXPECT_EQ(hard->meter, 7);
  ASSERT_EQ(hard->notes.size(), 4u);
  // Counts the notes that belong to a chord, not the chords: Left and Right at beat 0 make 2.
  EXPECT_EQ(hard->chordNotes(), 2);
  EXPECT_EQ(hard->holds(), 1);
  // The hold starts at 120 bpm and ends past the change to 60: half a beat at 0.5 s, one at 1 s.
  const ChartNote& hold = hard->notes[2];
  EXPECT_EQ(hold.lane, TypeNote::Up);
  EXPECT_DOUBLE_EQ(hold.seconds, 0.5 + 7.5 * 0.5);
  EXPECT_DOUBLE_EQ(hold.holdSeconds, 0.25 + 1.0);
  // Beat 10 lies two beats past the change: the offset, 8 beats at 0.5 s, then 2 at 1 s, so 6.5 s.
  EXPECT_DOUBLE_EQ(hard->notes[3].seconds, 0.5 + 4 + 2);
  EXPECT_EQ(s.chart("Easy")->notes[2].lane, TypeNote::Down);
  EXPECT_EQ(s.chart("Normal"), nullptr);
}

TEST(ChartFile, AWrittenSongReadsBackTheSame) {
  const Song s = charts::parse(kSong, "two.chart");
  const std::string text = charts::write(s);
  const Song back = charts::parse(text, "back.chart");
  // Writing what was read back must give the identical text, so a song does not change by being
  // loaded and saved again.
  EXPECT_EQ(charts::write(back), text);
  ASSERT_EQ(back.charts.size(), s.charts.size());
  for (size_t c = 0; c < s.charts.size(); ++c) {
    ASSERT_EQ(back.charts[c].notes.size(), s.charts[c].notes.size());
    for (size_t i = 0; i < s.charts[c].notes.size(); ++i) {
      // Compared exactly, with no tolerance: the written numbers must carry enough digits to give
      // the same double again.
      EXPECT_EQ(back.charts[c].notes[i].seconds, s.charts[c].notes[i].seconds);
      EXPECT_EQ(back.charts[c].notes[i].holdBeats, s.charts[c].notes[i].holdBeats);
    }
  }
}

TEST(ChartFile, RefusesBadDataNamingTheLineAndTheField) {
  const std::string head = "tamble-chart 1\ntitle T\nmusic score:x\nlength 60\nbpm 0 120\n";  // lines 1-5
  struct Case {
    std::string text;
    std::string where;  // file:line
    std::string field;
    std::string says;
  } cases[] = {
      {"tamble-chart 2\n", "c:1", "", "begins with"},
      {head + "chart Easy 2\n0 Middle\n", "c:7", "lane", "\"Middle\" is not a lane"},
      {head + "chart Easy 2\nx Left\n", "c:7", "beat", "\"x\" is not a number"},
      {head + "0 Left\n", "c:6", "", "before any chart"},
      {head + "chart Easy 2\n1e Left\n", "c:7", "beat", "is not a number"},
      {head + "chart Easy 2\n-1 Left\n", "c:7", "beat", "outside 0"},
      {head + "chart Easy 2\n4 Left\n2 Up\n", "c:8", "beat", "in order of beat"},
      {head + "chart Easy 2\n4 Left\n4 Left\n", "c:8", "lane", "two notes in lane Left"},
      {head + "chart Easy 2\n4 Left hold 2\n6 Left\n", "c:8", "beat", "still held"},
      {head + "chart Easy 2\n4 Left hold 0\n", "c:7", "hold", "more than 0 beats"},
      {head + "chart Easy 2\n4 Left tap\n", "c:7", "hold", "expected \"hold\""},
      {head + "chart Easy 2\n4 Left hold 1 more\n", "c:7", "note", "unexpected \"more\""},
      {head + "chart Easy 2\n200 Left\n", "c:8", "length", "outside the song's 60 s"},
      {head + "chart Easy 0\n", "c:6", "chart meter", "whole number"},
      {head + "chart Easy 2\nchart easy 3\n", "c:7", "chart difficulty", "a second \"easy\" chart"},
      {head + "chart Easy 2\ntitle U\n", "c:7", "title", "before its first chart"},
      {head + "title U\n", "c:6", "title", "given twice"},
      {head + "tempo 120\n", "c:6", "tempo", "not a field"},
      {head + "bpm 4 0\n", "c:6", "bpm tempo", "above 0"},
      {head + "bpm 0 140\n", "c:6", "bpm beat", "in order of beat"},
      {"tamble-chart 1\ntitle T\nmusic m\nlength 9\nbpm 2 120\n", "c:5", "bpm beat", "at beat 0"},
      {"tamble-chart 1\ntitle T\nlength 9\nbpm 0 120\n", "c:5", "music", "names its music"},
      {"tamble-chart 1\nmusic m\nlength 9\nbpm 0 120\n", "c:5", "title", "title"},
      {"tamble-chart 1\ntitle T\nmusic m\nbpm 0 120\n", "c:5", "length", "length"},
      {"tamble-chart 1\ntitle T\nmusic m\nlength 9\n", "c:5", "bpm", "at least one tempo"},
      {"tamble-chart 1\ntitle T\nmusic m\nlength nan\n", "c:4", "length", "is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)charts::parse(c.text, "c");
      // Reached only when `parse` did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.file, c.where);
      EXPECT_EQ(e.field, c.field);
      EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
    }
  }
}

TEST(ChartFile, TakesWindowsLineEndsAByteOrderMarkAndAChordInAnyLaneOrder) {
  // Mixes three things the reader must take: a byte order mark before the signature, CRLF line
  // ends, and a chord written Right before Left. With no offset line, beat 1 at 60 bpm falls at
  // exactly 1 s.
  const Song s = charts::parse(
      "\xEF\xBB\xBFtamble-chart 1\r\ntitle T\r\nmusic m\r\nlength 9\r\nbpm 0 60\r\n\r\nchart Hard 5\r\n1 Right\r\n1 "
      "Left\r\n",
      "c");
  ASSERT_EQ(s.charts[0].notes.size(), 2u);
  EXPECT_EQ(s.charts[0].notes[0].lane, TypeNote::Left) << "notes of one moment in lane order";
  EXPECT_EQ(s.charts[0].notes[0].seconds, 1);
}

TEST(ChartFile, AMissingFileIsBadDataNamingIt) {
  try {
    (void)charts::read("/nonexistent/x.chart", "charts/x.chart");
    ADD_FAILURE() << "read";
  } catch (const engine::DataError& e) {
    // The error carries the second argument, the name to show, and not the path that was opened;
    // there is no line to add.
    EXPECT_EQ(e.file, "charts/x.chart");
  }
}

}  // namespace
