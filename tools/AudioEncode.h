#pragma once
// Compressed music written by the project's own tools: OGG Vorbis (libvorbisenc) and MP3
// (libmp3lame), from interleaved float samples in [-1, 1]. The tests and benchmarks encode what
// they decode with these; tools/encode_music turns a WAV file into either.
#include <cstdint>
#include <span>
#include <vector>

namespace tools {

/// An OGG Vorbis file at VBR `quality` (-0.1 to 1; 0.4 is about 128 kbit/s for stereo).
std::vector<uint8_t> encodeOggVorbis(std::span<const float> samples, int channels, int sampleRate,
                                     float quality = 0.4f);
/// An MP3 file at a constant `kbps`, with the encoder's delay and padding recorded in its header
/// (so a decoder that reads it gives back exactly the frames given).
std::vector<uint8_t> encodeMp3(std::span<const float> samples, int channels, int sampleRate, int kbps = 160);

}  // namespace tools
