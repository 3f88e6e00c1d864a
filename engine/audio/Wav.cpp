/*
 * Turns WAV bytes into interleaved float samples, and 16-bit samples back into WAV bytes. Decoding
 * walks the chunks in file order: the fmt chunk is validated into a Format, which then sets the
 * frame size and the conversion for the first data chunk reached. Later arithmetic leans on that
 * validation, which rules out a zero block align and unknown bit depths. Encoding writes a fixed
 * 44-byte header followed by the samples.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 768000;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before shifting, since a high byte of 0x80 or more shifted by 24 would not
// fit an int. The caller guarantees four readable bytes.
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool tagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
  uint16_t tag = 0;  // PCM or float, after resolving the extensible header
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

Format readFormat(const uint8_t* p, size_t size) {
  if (size < 16) throw WavError("fmt chunk is " + std::to_string(size) + " bytes, expected at least 16");
  Format f;
  f.tag = u16(p);
  f.channels = u16(p + 2);
  uint32_t rate = u32(p + 4);
  f.blockAlign = u16(p + 12);
  f.bits = u16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The sub-format GUID begins with the plain format tag; the other 14 bytes are fixed.
    static constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The 16-byte GUID starts at offset 24, so 40 bytes cover both the tail compare and the tag
    // read below.
    if (size < 40) throw WavError("extensible fmt chunk is too short");
    if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0) throw WavError("unknown extensible sub-format");
    f.tag = u16(p + 24);
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat)
    throw WavError("sample format " + std::to_string(f.tag) + " is not supported (PCM or IEEE float only)");
  if (f.channels < 1 || f.channels > 2)
    throw WavError(std::to_string(f.channels) + " channels; only mono and stereo are supported");
  if (rate < 1 || rate > kMaxSampleRate) throw WavError("sample rate " + std::to_string(rate) + " is out of range");
  f.sampleRate = static_cast<int>(rate);
  bool okBits = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                    : (f.bits == 32 || f.bits == 64);
  if (!okBits) throw WavError(std::to_string(f.bits) + "-bit samples are not supported for this format");
  // 24-bit stereo must give 2 * 3 = 6. Equality also keeps blockAlign above zero, which decodeWav
  // divides by.
  if (f.blockAlign != f.channels * (f.bits / 8))
    throw WavError("block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                   " channels of " + std::to_string(f.bits) + " bits");
  return f;
}

float sample(const Format& f, const uint8_t* p) {
  if (f.tag == kFormatFloat) {
    double v;
    if (f.bits == 32) {
      float x;
      uint32_t raw = u32(p);
      std::memcpy(&x, &raw, 4);
      v = x;
    } else {
      uint64_t raw = static_cast<uint64_t>(u32(p)) | (static_cast<uint64_t>(u32(p + 4)) << 32);
      std::memcpy(&v, &raw, 8);
    }
    // Float files may hold anything, even values a float cannot hold: keep the nominal range.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about 0.992.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(u16(p)) / 32768.0f;
    case 24: {
      // The three bytes fill the top of the word so that the shift back down copies the sign: FF
      // FF FF becomes 0xFFFFFF00, which is -256, then -1.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >>
                  8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<int32_t>(u32(p)) / 2147483648.0);
  }
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

WavData decodeWav(std::span<const uint8_t> bytes) {
  // The length test comes first because the tags reach up to byte 11. The RIFF size field is not
  // consulted; the span's length sets the limits.
  if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
    throw WavError("not a RIFF/WAVE file");
  const uint8_t* base = bytes.data();
  size_t at = 12;
  bool haveFormat = false;
  Format f;
  // A whole 8-byte chunk header must remain, which also keeps the avail subtraction from wrapping.
  while (at + 8 <= bytes.size()) {
    const uint8_t* head = base + at;
    size_t size = u32(head + 4);
    size_t avail = bytes.size() - (at + 8);
    if (tagIs(head, "fmt ")) {
      if (size > avail) throw WavError("fmt chunk runs past the end of the file");
      f = readFormat(head + 8, size);
      haveFormat = true;
    } else if (tagIs(head, "data")) {
      if (!haveFormat) throw WavError("data chunk comes before the fmt chunk");
      size_t usable = std::min(size, avail);
      // Drops a partial last frame: 10 usable bytes at block align 4 make 2 frames, and 2 bytes
      // are ignored.
      size_t frames = usable / static_cast<size_t>(f.blockAlign);
      WavData out;
      out.channels = f.channels;
      out.sampleRate = f.sampleRate;
      out.samples.resize(frames * static_cast<size_t>(f.channels));
      const uint8_t* p = head + 8;
      const size_t step = static_cast<size_t>(f.bits / 8);
      for (float& s : out.samples) {
        s = sample(f, p);
        p += step;
      }
      return out;
    }
    if (size > avail) break;      // a trailing chunk cut short: nothing after it can be a data chunk
    // Size 5 advances 8 + 5 + 1 = 14. A missing final pad byte puts the position one past the end,
    // and the loop stops there.
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  throw WavError(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int channels, int sampleRate) {
  if (channels < 1 || channels > 2 || sampleRate < 1) throw WavError("bad WAV layout");
  const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  putTag(out, "RIFF");
  // The 36 bytes are WAVE (4), the fmt chunk (8 + 16) and the data header (8); the first 8 bytes
  // of the file are not counted.
  put32(out, 36 + dataSize);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, static_cast<uint16_t>(channels));
  put32(out, static_cast<uint32_t>(sampleRate));
  put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataSize);
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  if (dataSize & 1) out.push_back(0);
  return out;
}

}  // namespace engine
