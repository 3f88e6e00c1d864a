/*
 * Builds small song folders on disk, scans them, and checks which songs are found, which are
 * refused and what the transcript says about both. The helpers write simfile text and really
 * encoded audio, since a scan also refuses music whose bytes cannot be read. The first test looks
 * at the library that songs::scan returns; the second passes such a library to songs::report and
 * catches the lines through the transcript's sink. That sink is shared by the whole process, so it
 * has to be taken off again before the test ends.
 */
#include "game/SongFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "tests/support/World.h"
#include "tools/AudioEncode.h"

namespace song_folder_test {
namespace fs = std::filesystem;

// The folders are made first because opening a file stream does not create them. The stream is a
// temporary, so the file is closed and complete when put returns, and binary mode keeps the bytes
// as given.
void put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

void putBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  put(file, std::string(bytes.begin(), bytes.end()));
}

// One second of mono sound at 22050 samples a second, a quiet sine of about 175 Hz (0.05 radians a
// sample).
std::vector<float> tone() {
  std::vector<float> s(22050);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
  return s;
}

// The smallest playable song: one Easy chart with two notes. An empty music argument leaves the
// MUSIC tag present but without a value. The text ends after a closed tag, so a caller can append
// more charts.
std::string simfile(const std::string& title, const std::string& music) {
  return "#TITLE:" + title + ";\n#MUSIC:" + music + ";\n#BPMS:0=120;\n#NOTES:dance-single:x:Easy:2:0:\n1000\n0100\n;\n";
}

// A songs folder as players keep one: songs at the top and in packs, music of either kind, names
// in the wrong case, a missing MUSIC tag; and the two faults each left out with one line.
TEST(SongFolder, FindsSongsAndPacksAndLeavesOutWhatCannotPlay) {
  const tamble::testing::TempDir dir;
  const fs::path root = dir.path() / "Songs";
  const auto ogg = tools::encodeOggVorbis(tone(), 1, 22050);
  const auto mp3 = tools::encodeMp3(tone(), 1, 22050, 64);
  put(root / "Alpha/alpha.sm", simfile("Alpha", "alpha.ogg"));
  putBytes(root / "Alpha/alpha.ogg", ogg);
  put(root / "Pack One/Beta/beta.ssc",
      "#VERSION:0.83;\n#TITLE:Beta;\n#MUSIC:beta.ogg;\n#BPMS:0=100;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#NOTES:\n0001\n;\n");
  put(root / "Pack One/Beta/beta.sm", simfile("Beta as .sm", "beta.ogg"));  // the .ssc is preferred
  putBytes(root / "Pack One/Beta/BETA.OGG", ogg);                           // named in another case
  put(root / "Pack One/Gamma/gamma.sm", simfile("Gamma", ""));              // no MUSIC: the .mp3 beside it
  putBytes(root / "Pack One/Gamma/gamma.mp3", mp3);
  // The music is good here, so the tempo on the third line is the only reason to refuse the song.
  put(root / "Pack One/Broken/broken.sm",
      "#TITLE:Broken;\n#MUSIC:b.ogg;\n#BPMS:0=fast;\n#NOTES:dance-single:x:Easy:2:0:1000;\n");
  putBytes(root / "Pack One/Broken/b.ogg", ogg);
  put(root / "Pack One/Noise/noise.sm", simfile("Noise", "noise.ogg"));
  // The file exists under the right name but holds no Ogg data, so finding it is not enough to
  // accept the song.
  put(root / "Pack One/Noise/noise.ogg", std::string(5000, 'x'));
  put(root / "Pack One/Deeper/Nested/nested.sm", simfile("Nested", "n.ogg"));  // too deep: not a song

  const songs::Library lib = songs::scan(root);
  std::vector<std::string> found;
  for (const songs::FoundSong& s : lib.songs)
    found.push_back(s.pack + "/" + s.import.song.title + "/" + s.import.song.music);
  // The order is part of the check: the song at the top comes first, with an empty pack and hence
  // a leading slash, then those in the pack. Beta's music appears as named on disk, not as its tag
  // spells it.
  EXPECT_EQ(found,
            (std::vector<std::string>{"/Alpha/alpha.ogg", "Pack One/Beta/BETA.OGG", "Pack One/Gamma/gamma.mp3"}));
  std::vector<std::string> refused;
  for (const songs::RefusedSong& r : lib.refused) refused.push_back(r.file);
  // Files are given relative to the scanned root. A parsing fault names the simfile and its line,
  // a music fault the audio file. Nested is in neither list, although its music is missing too.
  EXPECT_EQ(refused, (std::vector<std::string>{"Pack One/Broken/broken.sm:3", "Pack One/Noise/noise.ogg"}));
  EXPECT_NE(lib.refused[0].reason.find("fast"), std::string::npos) << lib.refused[0].reason;
  EXPECT_NE(lib.refused[1].reason.find("Ogg"), std::string::npos) << lib.refused[1].reason;
  ASSERT_NE(lib.find("beta"), nullptr);
  EXPECT_EQ(fs::path(lib.find("beta")->import.song.folder), root / "Pack One/Beta");
  // A folder that does not exist gives an empty library and does not throw.
  EXPECT_TRUE(songs::scan(root / "missing").songs.empty());
}

// The transcript lists each song with its charts, each refusal with its file, then the totals.
class SongFolderReport : public tamble::testing::WorldTest {};

TEST_F(SongFolderReport, ListsWhatWasFoundInTheTranscript) {
  const fs::path root = dataDir.path() / "Songs";
  // The added dance-double chart cannot be used, but it costs the song only that chart: the song
  // is still listed, with the chart under "skipped".
  put(root / "Solo/solo.sm", simfile("Solo", "solo.wav") + "#NOTES:dance-double:x:Hard:5:0:00000000;\n");
  std::vector<int16_t> pcm(4410, 1000);
  putBytes(root / "Solo/solo.wav", engine::encodeWav16(pcm, 1, 44100));
  put(root / "Bad/bad.sm", "#TITLE:Bad;\n");
  std::vector<engine::Json> lines;
  engine::Transcript::setSink([&](const engine::Json& j) { lines.push_back(j); });
  songs::report(songs::scan(root));
  // Taken off before the first ASSERT, which would return from the test at once and leave the sink
  // holding a reference to the destroyed lines.
  engine::Transcript::setSink({});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "song");
  EXPECT_EQ(lines[0]["title"], "Solo");
  EXPECT_EQ(lines[0]["charts"][0]["difficulty"], "Easy");
  // One note from each of the two rows written by simfile().
  EXPECT_EQ(lines[0]["charts"][0]["notes"], 2);
  EXPECT_EQ(lines[0]["skipped"][0], "dance-double Hard: not a four-lane chart");
  EXPECT_EQ(lines[1]["event"], "song refused");
  EXPECT_EQ(lines[1]["file"], "Bad/bad.sm");
  EXPECT_EQ(lines[2]["songs"], 1);
  EXPECT_EQ(lines[2]["refused"], 1);
}

}  // namespace song_folder_test
