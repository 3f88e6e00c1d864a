// Writes the weeks' chart files from their scores: make_songs [folder] (default assets/charts), from
// the project root. With --wav FOLDER it also writes each track as a 16-bit WAV file to listen to
// (the game renders the tracks itself; they are not committed). tests/game/songs_test.cpp checks
// that the committed charts are its output.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "game/ChartFile.h"
#include "game/SongScore.h"

int main(int argc, char** argv) {
  std::filesystem::path dir = "assets/charts", wavDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--wav" && i + 1 < argc) {
      wavDir = argv[++i];
    } else if (a.starts_with("-")) {
      std::fprintf(stderr, "usage: make_songs [folder] [--wav FOLDER]\n");
      return 2;
    } else {
      dir = a;
    }
  }
  std::filesystem::create_directories(dir);
  for (int w = 0; w < songs::kWeeks; ++w) {
    const songs::Score score = songs::weekScore(w);
    const Song song = songs::songOf(score);
    const std::filesystem::path file = dir / (score.name + ".chart");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << charts::write(song);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s  %-12s %3g bpm %6.1f s %3d bars", file.c_str(), song.title.c_str(), score.bpm, song.lengthSeconds,
                score.bars);
    for (const Chart& c : song.charts)
      std::printf("  %s %zu notes %.2f/s (%d holds, %d in chords)", c.difficulty.c_str(), c.notes.size(), c.density(),
                  c.holds(), c.chordNotes());
    std::printf("\n");
    if (!wavDir.empty()) {
      std::filesystem::create_directories(wavDir);
      const auto t0 = std::chrono::steady_clock::now();
      const std::vector<float> mono = songs::render(score);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      std::vector<int16_t> pcm(mono.size());
      for (size_t i = 0; i < mono.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(mono[i] * 32767.0f));
      const std::vector<uint8_t> bytes = engine::encodeWav16(pcm, 1, songs::kSampleRate);
      std::ofstream wav(wavDir / (score.name + ".wav"), std::ios::binary | std::ios::trunc);
      wav.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      std::printf("  rendered in %.0f ms\n", ms);
    }
  }
  return 0;
}
