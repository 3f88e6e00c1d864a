// Turns a WAV file into OGG Vorbis or MP3 (by the output's extension) with Debian's encoders:
//   encode_music IN.wav OUT.ogg [quality -0.1..1, default 0.4]
//   encode_music IN.wav OUT.mp3 [kbit/s, default 160]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "tools/AudioEncode.h"

// Runs one conversion in memory, from file bytes to samples to encoded bytes, and exits with 2 for
// a wrong argument count, 1 for a standard exception or a failed write, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: encode_music IN.wav OUT.ogg|OUT.mp3 [quality or kbit/s]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // The extra parentheses around the first argument keep this line from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    const engine::WavData wav = engine::decodeWav(bytes);
    const std::string out = argv[2];
    // The match is case-sensitive and needs something before the dot: a.mp3 selects MP3, while
    // a.MP3 or a bare .mp3 goes to Vorbis.
    const bool mp3 = out.size() > 4 && out.substr(out.size() - 4) == ".mp3";
    std::vector<uint8_t> encoded =
        mp3 ? tools::encodeMp3(wav.samples, wav.channels, wav.sampleRate, argc == 4 ? std::atoi(argv[3]) : 160)
            : tools::encodeOggVorbis(wav.samples, wav.channels, wav.sampleRate,
                                     argc == 4 ? std::strtof(argv[3], nullptr) : 0.4f);
    // Opened only once encoding has succeeded, because trunc empties an existing file: an
    // exception above leaves the old output as it was.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", out.c_str(), encoded.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
