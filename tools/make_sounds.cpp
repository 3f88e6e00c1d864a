// Writes the game's sounds and the weeks' music as WAV files: make_sounds [folder] (default assets/sounds), from the
// project root. tests/engine/audio/sounds_test.cpp checks that the committed files are its output.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/Wav.h"
#include "tools/MusicSynth.h"
#include "tools/SoundSynth.h"

// Runs two passes, sound effects first and then music, each encoding an item in memory and writing
// it under its own file name over whatever was there. The first failed write ends the run with
// status 1 and leaves the files already written in place; too many arguments give status 2 before
// anything is touched.
int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: make_sounds [folder]\n");
    return 2;
  }
  // Missing parent folders are made too, and a folder that already exists is no error, so the tool
  // can be rerun.
  std::filesystem::path dir = argc == 2 ? argv[1] : "assets/sounds";
  std::filesystem::create_directories(dir);
  for (const tools::sounds::Sound& s : tools::sounds::makeSounds()) {
    std::vector<uint8_t> bytes = engine::encodeWav16(s.samples, 1, tools::sounds::kRate);
    std::ofstream out(dir / s.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since a stream that did not open stays failed through the
    // write.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (dir / s.file).c_str());
      return 1;
    }
    std::printf("%-12s %6.3f s\n", s.file.c_str(), static_cast<double>(s.samples.size()) / tools::sounds::kRate);
  }
  for (const tools::music::Track& t : tools::music::makeTracks()) {
    std::vector<uint8_t> bytes = tools::music::encodeWav8(t.samples, tools::music::kRate);
    std::ofstream out(dir / t.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (dir / t.file).c_str());
      return 1;
    }
    std::printf("%-12s %6.3f s, %g beats a minute, %d bars\n", t.file.c_str(),
                static_cast<double>(t.samples.size()) / tools::music::kRate, t.bpm, t.bars);
  }
  return 0;
}
