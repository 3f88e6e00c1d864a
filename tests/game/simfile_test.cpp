#include "game/Simfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simfile_test {

using simfile::Format;

struct Want {
  double seconds;
  TypeNote lane;
  double holdSeconds = 0;
};

struct TimedCase {
  const char* name;
  Format format;
  std::string text;
  std::vector<Want> notes;  // worked out by hand from the file's timing
  const char* difficulty = "Hard";
};

constexpr TypeNote L = TypeNote::Left, D = TypeNote::Down, U = TypeNote::Up, R = TypeNote::Right;

std::string sm(const std::string& head, const std::string& notes, const std::string& difficulty = "Hard") {
  return head + "\n#NOTES:\n     dance-single:\n     someone:\n     " + difficulty + ":\n     9:\n     0,0,0,0,0:\n" +
         notes + "\n;\n";
}

std::string ssc(const std::string& head, const std::string& chartTiming, const std::string& notes) {
  return "#VERSION:0.83;\n" + head + "\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#METER:9;\n" +
         chartTiming + "\n#NOTES:\n" + notes + "\n;\n";
}

// Each rule of the timing, one small file each: the times are the hand-worked values in the table.
const std::vector<TimedCase> kTimed = {
    // Beat 0 half a second in (OFFSET is where the music is at beat 0, negated); 120 bpm is half a
    // second a beat; the columns are Left, Down, Up, Right.
    {"OffsetAndColumns",
     Format::Sm,
     sm("#OFFSET:-0.5;\n#BPMS:0=120;", "1000\n0100\n0010\n0001"),
     {{0.5, L}, {1.0, D}, {1.5, U}, {2.0, R}}},
    // 120 bpm to beat 4, then 240: beat 4 at 2 s, beat 4.5 at 2.125 s, beat 6 at 2.5 s.
    {"TempoChange",
     Format::Sm,
     sm("#OFFSET:0;\n#BPMS:0=120,4=240;", "0000\n0000\n0000\n0000\n,\n1000\n0100\n0000\n0000\n0010\n0000\n0000\n0000"),
     {{2.0, L}, {2.125, D}, {2.5, U}}},
    // 60 bpm, a stop of 1.5 s at beat 2: the note on beat 2 is hit as the stop begins, beat 3 after it.
    {"Stop", Format::Sm, sm("#OFFSET:0;\n#BPMS:0=60;\n#STOPS:2=1.5;", "0000\n0000\n1000\n0100"), {{2.0, L}, {4.5, D}}},
    // The same as a delay: the pause comes before the note on its beat.
    {"Delay",
     Format::Ssc,
     ssc("#OFFSET:0;\n#BPMS:0=60;\n#DELAYS:2=1.5;", "", "0000\n0000\n1000\n0100"),
     {{3.5, L}, {4.5, D}}},
    // A warp of 2 beats from beat 4 at 60 bpm: beats 4 and 5 are skipped, beat 6 comes at 4 s.
    {"Warp",
     Format::Ssc,
     ssc("#OFFSET:0;\n#BPMS:0=60;\n#WARPS:4=2;", "", "0000\n0000\n0000\n1000\n,\n0100\n0010\n0001\n1000"),
     {{3.0, L}, {4.0, R}, {5.0, L}}},
    // An older file's warp: a beat at -60 bpm takes a second back, made up by the next beat at 60;
    // beats 4 and 5 are skipped and beat 6 comes at 4 s, beat 7 at 5 s.
    {"NegativeTempo",
     Format::Sm,
     sm("#OFFSET:0;\n#BPMS:0=60,4=-60,5=60;", "0000\n0000\n0000\n1000\n,\n0100\n0010\n0001\n1000"),
     {{3.0, L}, {4.0, R}, {5.0, L}}},
    // A negative stop of 1 s at beat 4 (60 bpm) skips beat 4: beat 5 comes at 4 s.
    {"NegativeStop",
     Format::Sm,
     sm("#OFFSET:0;\n#BPMS:0=60;\n#STOPS:4=-1;", "0000\n0000\n0000\n0000\n,\n1000\n0100\n0000\n0000"),
     {{4.0, D}}},
    // Twelfths and a 192nd at 120 bpm: row 4 of 12 is beat 4/3 (2/3 s); row 1 of 192 beat 1/48.
    {"OddQuantisations",
     Format::Sm,
     sm(
         "#OFFSET:0;\n#BPMS:0=120;", "0000\n0000\n0000\n0000\n1000\n0000\n0000\n0000\n0000\n0000\n0000\n0000\n,\n" +
                                         [] {
                                           std::string m = "0000\n0100\n";
                                           for (int r = 2; r < 192; ++r) m += "0000\n";
                                           return m;
                                         }() +
                                         ",\n0000\n0010\n0000"),
     {{2.0 / 3, L}, {2.0 + 0.5 / 48, D}, {4.0 + 4.0 / 3 * 0.5, U}}},
    // Holds and rolls, a stop inside a hold lengthening it; a mine, a lift and a fake left out.
    {"HoldsRollsAndOthers",
     Format::Sm,
     sm("#OFFSET:0;\n#BPMS:0=60;\n#STOPS:1=0.5;", "2040\nM0L0\n3F30\n0001"),
     {{0.0, L, 2.5}, {0.0, U, 2.5}, {3.5, R}}},
    // A chart of its own tempo (.ssc): 120 bpm against the song's 60, the song's offset kept and
    // its stop not (two rows: the second is on beat 2).
    {"ChartTiming",
     Format::Ssc,
     ssc("#OFFSET:-1;\n#BPMS:0=60;\n#STOPS:1=5;", "#BPMS:0=120;", "1000\n0100"),
     {{1.0, L}, {2.0, D}}},
    // A fake stretch (.ssc): beats [1, 2) seen, never hit.
    {"FakeStretch",
     Format::Ssc,
     ssc("#OFFSET:0;\n#BPMS:0=60;", "#FAKES:1=1;", "1000\n0100\n0010\n0000"),
     {{0.0, L}, {2.0, U}}},
};

class SimfileTimes : public testing::TestWithParam<TimedCase> {};

TEST_P(SimfileTimes, EachNoteAtItsHandWorkedTime) {
  const TimedCase& c = GetParam();
  const simfile::Import in = simfile::parse(c.text, c.format, "song.sm");
  const Chart* chart = in.song.chart(c.difficulty);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->notes.size(), c.notes.size());
  for (size_t i = 0; i < c.notes.size(); ++i) {
    const ChartNote& n = chart->notes[i];
    EXPECT_NEAR(n.seconds, c.notes[i].seconds, 1e-9) << "note " << i;
    EXPECT_EQ(n.lane, c.notes[i].lane) << "note " << i;
    EXPECT_NEAR(n.holdSeconds, c.notes[i].holdSeconds, 1e-9) << "note " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, SimfileTimes, testing::ValuesIn(kTimed),
                         [](const testing::TestParamInfo<TimedCase>& i) { return std::string(i.param.name); });

TEST(SimfileContents, WhatIsLeftOutIsCountedAndHoldsKeepTheirBeats) {
  const simfile::Import in = simfile::parse(kTimed[8].text, Format::Sm, "song.sm");
  EXPECT_EQ(in.leftOut.mines, 1);
  EXPECT_EQ(in.leftOut.lifts, 1);
  EXPECT_EQ(in.leftOut.fakes, 1);
  EXPECT_EQ(in.leftOut.rolls, 1);
  EXPECT_DOUBLE_EQ(in.song.charts.at(0).notes.at(0).holdBeats, 2.0);
  EXPECT_EQ(simfile::parse(kTimed[5].text, Format::Sm, "song.sm").leftOut.warped, 2);
}

// The quirks real files have: a byte-order mark, \r\n, comments, tags in any case, a missing ';',
// a tag given twice (the last wins), an escaped ':', keysound numbers after notes.
TEST(SimfileContents, ReadsTheQuirksOfRealFiles) {
  const std::string text =
      "\xEF\xBB\xBF#title:First;\r\n"
      "#TITLE:Re\\:Start // the later title wins\r\n"
      "#Artist:Somebody;\r\n"
      "#MUSIC:tune.ogg;#BANNER:banner.png;\r\n"
      "#SAMPLESTART:12.5;\r\n#SAMPLELENGTH:10;\r\n"
      "#offset:-0.25;\r\n#bpms:0=120\r\n"  // no ';'
      "#NOTES:\r\n dance-single:\r\n x:\r\n Medium:\r\n 5:\r\n 0,0,0,0,0:\r\n"
      "1000 // a comment after a row\r\n0000\r\n0100[2]\r\n0000\r\n;\r\n"
      "#NOTES:dance-double:x:Hard:7:0:00000000;\r\n";
  const simfile::Import in = simfile::parse(text, Format::Sm, "quirks.sm");
  EXPECT_EQ(in.song.title, "Re:Start");
  EXPECT_EQ(in.song.artist, "Somebody");
  EXPECT_EQ(in.song.music, "tune.ogg");
  EXPECT_EQ(in.song.banner, "banner.png");
  EXPECT_DOUBLE_EQ(in.song.sampleStart, 12.5);
  EXPECT_DOUBLE_EQ(in.song.sampleLength, 10);
  EXPECT_EQ(in.song.bpmDisplay, "120");
  EXPECT_DOUBLE_EQ(in.song.tempo.offset, 0.25);
  ASSERT_EQ(in.song.charts.size(), 1u);
  const Chart& c = in.song.charts[0];
  EXPECT_EQ(c.difficulty, "Medium");
  EXPECT_EQ(c.meter, 5);
  ASSERT_EQ(c.notes.size(), 2u);
  EXPECT_DOUBLE_EQ(c.notes[0].seconds, 0.25);
  EXPECT_DOUBLE_EQ(c.notes[1].seconds, 0.25 + 1.0);
  ASSERT_EQ(in.skipped.size(), 1u);
  EXPECT_EQ(in.skipped[0].chart, "dance-double Hard");
}

TEST(SimfileContents, OldDifficultyNamesAndEditsAreNamedAsTheFormatDoes) {
  std::string text = "#BPMS:0=120;\n";
  for (const char* d : {"basic", "another", "maniac", "smaniac", "edit", "edit"})
    text += std::string("#NOTES:dance-single:mine:") + d + ":3:0:1000;\n";
  const simfile::Import in = simfile::parse(text, Format::Sm, "old.sm");
  std::vector<std::string> names;
  for (const Chart& c : in.song.charts) names.push_back(c.difficulty);
  EXPECT_EQ(names, (std::vector<std::string>{"Easy", "Medium", "Hard", "Challenge", "Edit: mine", "Edit: mine 2"}));
}

// What cannot be used is refused with the file, the line and the reason.
TEST(SimfileErrors, RefusalsNameTheFileTheLineAndTheReason) {
  struct Bad {
    std::string text;
    int line;
    const char* says;
  };
  const std::vector<Bad> cases = {
      {"#TITLE:x;\n#NOTES:dance-single:a:Hard:1:0:1000;\n", 0, "no tempo"},
      {"#TITLE:x;\n#BPMS:0=120,\n4=fast;\n#NOTES:dance-single:a:Hard:1:0:1000;\n", 3, "4=fast"},
      {"#BPMS:0=0;\n#NOTES:dance-single:a:Hard:1:0:1000;\n", 1, "tempo of 0"},
      {"#BPMS:0=120;\n#NOTES:dance-single:a:Hard:1:0:\n1000\n10000000\n;\n", 4, "8 columns"},
      {"#BPMS:0=120;\n#NOTES:dance-double:a:Hard:1:0:00000000;\n", 0, "no dance-single chart"},
      {"#BPMS:0=120;\n#NOTES:dance-single:a:Hard;\n", 2, "6 fields"},
      {"#OFFSET:soon;\n#BPMS:0=120;\n#NOTES:dance-single:a:Hard:1:0:1000;\n", 1, "OFFSET"},
      {"", 0, "no charts"},
  };
  for (const Bad& b : cases) {
    try {
      (void)simfile::parse(b.text, Format::Sm, "Songs/Pack/Song/song.sm");
      ADD_FAILURE() << b.says << ": read";
    } catch (const simfile::SimfileError& e) {
      EXPECT_EQ(e.line(), b.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("Songs/Pack/Song/song.sm", 0), 0u) << e.what();
    }
  }
}

// A broken chart beside a good one is listed as skipped; the song keeps the good one.
TEST(SimfileErrors, ABrokenChartIsSkippedAndTheOthersKept) {
  const std::string text =
      "#BPMS:0=120;\n"
      "#NOTES:dance-single:a:Easy:1:0:\n1000\n;\n"
      "#NOTES:dance-single:a:Hard:1:0:\n10\n;\n";
  const simfile::Import in = simfile::parse(text, Format::Sm, "song.sm");
  ASSERT_EQ(in.song.charts.size(), 1u);
  EXPECT_EQ(in.song.charts[0].difficulty, "Easy");
  ASSERT_EQ(in.skipped.size(), 1u);
  EXPECT_EQ(in.skipped[0].chart, "dance-single Hard");
  EXPECT_EQ(in.skipped[0].line, 6);
}

}  // namespace simfile_test
