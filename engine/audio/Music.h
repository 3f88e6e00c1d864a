#pragma once
// Music files: OGG Vorbis (libvorbisfile) and MP3 (libmpg123) beside WAV, decoded whole at load
// into interleaved floats at the rate asked for (the mixer's), so nothing is decoded or converted
// while the game plays. On the desktop a long file is decoded in parts on short-lived worker threads
// (each part seeks to its place; the parts meet sample for sample); the browser decodes in one part.
// The bytes come from players' own files: every failure is an AudioDecodeError saying what is wrong.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "engine/audio/Wav.h"

namespace engine {

class AudioDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AudioFormat { Unknown, Wav, OggVorbis, Mp3 };

/// Longest music decoded by default: a long marathon, and still within a phone's memory at 48 kHz.
inline constexpr double kMaxMusicSeconds = 15 * 60;

struct DecodeOptions {
  int sampleRate = 0;                    // the rate of the result; 0 keeps the file's own
  int threads = 0;                       // parts decoded at once; 0 picks from the machine (1 in the browser)
  double maxSeconds = kMaxMusicSeconds;  // longer files are refused
};

/// What the bytes look like: RIFF, OggS, an ID3 tag or an MPEG audio frame header. `fileName` (its
/// extension) decides only for bytes that none of these start.
AudioFormat sniffAudio(std::span<const uint8_t> bytes, std::string_view fileName = {});

WavData decodeOggVorbis(std::span<const uint8_t> bytes, const DecodeOptions& options = {});
WavData decodeMp3(std::span<const uint8_t> bytes, const DecodeOptions& options = {});
/// Whichever of WAV, OGG Vorbis and MP3 sniffAudio finds; throws AudioDecodeError (a WAV file's
/// WavError included) for anything else or anything damaged past use.
WavData decodeAudio(std::span<const uint8_t> bytes, const DecodeOptions& options = {}, std::string_view fileName = {});

/// What the start of a music file says it holds.
struct AudioProbe {
  AudioFormat format = AudioFormat::Unknown;
  int channels = 0;
  int sampleRate = 0;
};
/// Checks that `head` (the first bytes of a file, say 64 KiB) starts music this decoder plays: its
/// headers read and its first frames decode. Cheap enough for a library of thousands of songs.
/// Throws AudioDecodeError saying what is wrong.
AudioProbe probeAudio(std::span<const uint8_t> head, std::string_view fileName = {});

/// `audio` at `sampleRate` (unchanged when it already is).
WavData resampleAudio(WavData audio, int sampleRate, int threads = 0);

}  // namespace engine
