// Writes the game's sounds as WAV files.
//   g++ -std=c++20 -O2 -I. tools/make_sounds.cpp engine/audio/Wav.cpp -o build/make_sounds
//   build/make_sounds assets/sounds
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/Wav.h"
#include "tools/SoundSynth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const tools::sounds::Sound& s : tools::sounds::makeSounds()) {
    std::vector<uint8_t> bytes = engine::encodeWav16(s.samples, 1, tools::sounds::kRate);
    std::ofstream out(dir / s.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (dir / s.file).c_str());
      return 1;
    }
    std::printf("%-12s %6.3f s\n", s.file.c_str(), static_cast<double>(s.samples.size()) / tools::sounds::kRate);
  }
  return 0;
}
