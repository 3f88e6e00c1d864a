/*
 * Builds small WAV files in memory, byte by byte, and checks how engine::decodeWav reads or
 * refuses them. fmtChunk and dataChunk each return a chunk with its own header, and riff wraps the
 * chunks, in the order given, in the outer header. Decoded samples are compared as floats on a
 * scale of -1 to 1, whatever the stored format. The last test goes through encodeWav16 and back.
 */
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// WAV numbers are little-endian, so the low byte goes first: 0x4000 becomes 00 40.
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies four characters and no terminating null, so t must hold at least four.
void tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

Bytes fmtChunk(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false) {
  Bytes c;
  // Bytes in one frame: 2 channels of 16 bits give 4.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  tag(c, "fmt ");
  // The size leaves out the 8 bytes of tag and size. The extended form adds 24 bytes to the basic
  // 16: a 2-byte length and the 22 bytes it announces.
  put32(c, extensible ? 40 : 16);
  put16(c, extensible ? 0xFFFE : format);
  put16(c, channels);
  put32(c, rate);
  put32(c, rate * align);
  put16(c, align);
  put16(c, bits);
  if (extensible) {
    put16(c, 22);
    put16(c, bits);
    put32(c, 0);
    // The outer format field holds 0xFFFE in the extended form, so the real format code moves
    // here, as the first 2 bytes of a 16-byte identifier.
    put16(c, format);
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    c.insert(c.end(), tail, tail + 14);
  }
  return c;
}

Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  tag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  tag(b, "RIFF");
  // Counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
  put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// A nonzero declared size replaces the true one, to imitate a cut file. No pad byte is added, so a
// payload of odd length must come last.
Bytes dataChunk(const Bytes& payload, uint32_t declared = 0) {
  Bytes c;
  tag(c, "data");
  put32(c, declared ? declared : static_cast<uint32_t>(payload.size()));
  c.insert(c.end(), payload.begin(), payload.end());
  return c;
}

TEST(Wav, DecodesEverySupportedSampleFormat) {
  struct Case {
    const char* name;
    Bytes fmt;
    Bytes payload;
    std::vector<float> expected;
  };
  float half = 0.5f;
  uint32_t halfBits;
  std::memcpy(&halfBits, &half, 4);
  Bytes f32;
  put32(f32, halfBits);
  put32(f32, 0x7FC00000u);  // NaN reads as silence
  Bytes f64;                // beyond what a float holds, and beyond full scale: clipped to it
  for (double d : {1e300, -2.0}) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // Low half first, so that the eight bytes together are little-endian.
    put32(f64, static_cast<uint32_t>(bits));
    put32(f64, static_cast<uint32_t>(bits >> 32));
  }
  // 8-bit samples are centred on 0x80: 0xC0 is 64 above it, and 64 / 128 = 0.5. Wider integers are
  // signed: bytes 00 40 are 16384, and 16384 / 32768 = 0.5.
  std::vector<Case> cases = {
      {"8-bit unsigned", fmtChunk(1, 1, 22050, 8), {0x80, 0xC0, 0x00}, {0.0f, 0.5f, -1.0f}},
      {"16-bit", fmtChunk(1, 1, 22050, 16), {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
      {"24-bit", fmtChunk(1, 1, 48000, 24), {0x00, 0x00, 0xC0}, {-0.5f}},
      {"32-bit", fmtChunk(1, 1, 48000, 32), {0x00, 0x00, 0x00, 0x40}, {0.5f}},
      {"float", fmtChunk(3, 1, 48000, 32), f32, {0.5f, 0.0f}},
      {"double", fmtChunk(3, 2, 22050, 64), f64, {1.0f, -1.0f}},
      {"extensible 16-bit stereo", fmtChunk(1, 2, 44100, 16, true), {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::WavData w = engine::decodeWav(riff({c.fmt, dataChunk(c.payload)}));
    ASSERT_EQ(w.samples.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(w.samples[i], c.expected[i]);
  }
}

TEST(Wav, SkipsOtherChunksWithTheirPaddingAndKeepsWholeFramesOfAShortDataChunk) {
  Bytes list;
  tag(list, "LIST");
  // The size leaves out the pad byte, so a reader going by it alone would look for the next tag
  // one byte early.
  put32(list, 3);
  list.insert(list.end(), {'a', 'b', 'c', 0});  // odd size, one pad byte
  // Declares 8 bytes of stereo 16-bit but only 6 arrived: one whole frame is kept.
  Bytes bytes = riff({fmtChunk(1, 2, 22050, 16), list, dataChunk({0x00, 0x40, 0x00, 0xC0, 0x11, 0x22}, 8)});
  engine::WavData w = engine::decodeWav(bytes);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.sampleRate, 22050);
  ASSERT_EQ(w.frames(), 1u);
  EXPECT_FLOAT_EQ(w.samples[1], -0.5f);
}

TEST(Wav, RejectsWhatItCannotPlayWithAReason) {
  Bytes badAlign = fmtChunk(1, 1, 22050, 16);
  // Offset 20 is 8 bytes of chunk header plus 12 of format, channels, rate and byte rate. Mono
  // 16-bit needs 2 here.
  badAlign[20] = 3;  // block align
  Bytes shortFmt = fmtChunk(1, 1, 22050, 16);
  shortFmt[4] = 20;  // declares more than the file holds once it is last
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"other RIFF",
       [] {
         Bytes b = riff({});
         std::memcpy(b.data() + 8, "AVI ", 4);
         return b;
       }(),
       "not a RIFF/WAVE"},
      {"no fmt", riff({dataChunk({0, 0})}), "before the fmt"},
      {"no data", riff({fmtChunk(1, 1, 22050, 16)}), "no data chunk"},
      {"three channels", riff({fmtChunk(1, 3, 22050, 16), dataChunk({})}), "3 channels"},
      {"compressed", riff({fmtChunk(2, 1, 22050, 16), dataChunk({})}), "not supported"},
      {"12-bit", riff({fmtChunk(1, 1, 22050, 12), dataChunk({})}), "12-bit"},
      {"zero rate", riff({fmtChunk(1, 1, 0, 16), dataChunk({})}), "sample rate"},
      {"block align", riff({badAlign, dataChunk({})}), "block align"},
      {"cut fmt", riff({shortFmt}), "past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      engine::decodeWav(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const engine::WavError& e) {
      // Only a part of the message is matched, so its other wording may change.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(Wav, SixteenBitFilesReadBackAsWritten) {
  std::vector<int16_t> samples = {0, 16384, -32768, 32767, -1, 7};
  engine::WavData w = engine::decodeWav(engine::encodeWav16(samples, 2, 48000));
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.sampleRate, 48000);
  ASSERT_EQ(w.samples.size(), samples.size());
  // Dividing a 16-bit value by 32768 is exact in a float, so the cast has no fraction to cut off.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(static_cast<int>(w.samples[i] * 32768.0f), samples[i]);
}

}  // namespace
