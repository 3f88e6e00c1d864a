#include "engine/audio/Music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Resampler.h"
#include "engine/core/Asset.h"
#include "tools/AudioEncode.h"

namespace music_decode_test {

constexpr double kTau = 6.283185307179586;

/// Two tones, one a channel (or the first alone in mono), at a quarter of full scale.
std::vector<float> tones(int channels, int rate, double seconds, double left = 440, double right = 660) {
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<float> s(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    s[i * channels] = static_cast<float>(0.25 * std::sin(kTau * left * t));
    if (channels == 2) s[i * 2 + 1] = static_cast<float>(0.25 * std::sin(kTau * right * t));
  }
  return s;
}

/// RMS difference between channel `c` of `audio` and the tone it should be, away from the ends.
double toneError(const engine::WavData& audio, int c, double hz) {
  const size_t frames = audio.frames(), skip = frames / 10;
  double err = 0;
  size_t n = 0;
  for (size_t i = skip; i + skip < frames; ++i) {
    const double want = 0.25 * std::sin(kTau * hz * static_cast<double>(i) / audio.sampleRate);
    const double d = audio.samples[i * audio.channels + c] - want;
    err += d * d;
    ++n;
  }
  return std::sqrt(err / static_cast<double>(n));
}

std::vector<uint8_t> encode(bool mp3, const std::vector<float>& s, int channels, int rate) {
  return mp3 ? tools::encodeMp3(s, channels, rate) : tools::encodeOggVorbis(s, channels, rate);
}

struct Case {
  const char* name;
  bool mp3;
  int channels;
  int rate;
};

class MusicDecode : public testing::TestWithParam<Case> {};

// Each format and layout, decoded at the mixer's rate: the length in seconds is kept to the frame,
// and each channel is its own tone in time (no shift from the codec or the conversion).
TEST_P(MusicDecode, GivesTheTonesAtTheRateAskedFor) {
  const Case c = GetParam();
  const auto bytes = encode(c.mp3, tones(c.channels, c.rate, 2.0), c.channels, c.rate);
  const engine::WavData out = engine::decodeAudio(bytes, {.sampleRate = 48000});
  EXPECT_EQ(out.channels, c.channels);
  EXPECT_EQ(out.sampleRate, 48000);
  EXPECT_EQ(out.frames(), 96000u);
  EXPECT_LT(toneError(out, 0, 440), 0.02);
  if (c.channels == 2) {
    EXPECT_LT(toneError(out, 1, 660), 0.02);
  }
}

// The parts decoded at once meet sample for sample: the same result as one part.
TEST_P(MusicDecode, PartsDecodedAtOnceEqualOnePart) {
  const Case c = GetParam();
  const auto bytes = encode(c.mp3, tones(c.channels, c.rate, 3.0), c.channels, c.rate);
  for (int rate : {0, 48000}) {
    const engine::WavData one = engine::decodeAudio(bytes, {.sampleRate = rate, .threads = 1});
    const engine::WavData three = engine::decodeAudio(bytes, {.sampleRate = rate, .threads = 3});
    ASSERT_EQ(one.samples.size(), three.samples.size()) << "rate " << rate;
    double worst = 0;
    for (size_t i = 0; i < one.samples.size(); ++i)
      worst = std::max(worst, double{std::abs(one.samples[i] - three.samples[i])});
    EXPECT_LT(worst, 1e-6) << "rate " << rate;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MusicDecode,
                         testing::Values(Case{"OggStereo44k", false, 2, 44100}, Case{"OggMono22k", false, 1, 22050},
                                         Case{"Mp3Stereo44k", true, 2, 44100}, Case{"Mp3Mono48k", true, 1, 48000}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(MusicDecodeErrors, RefusesWhatIsNotMusicWithAReason) {
  const auto ogg = tools::encodeOggVorbis(tones(2, 44100, 2.0), 2, 44100);
  std::vector<uint8_t> notVorbis(ogg.begin(), ogg.begin() + 28);  // the first page's header only
  notVorbis.resize(200, 0x55);
  struct Bad {
    std::vector<uint8_t> bytes;
    const char* name;
    const char* says;
  };
  const std::vector<Bad> cases = {
      {{}, "song.flac", "not an OGG Vorbis, MP3 or WAV"},
      {std::vector<uint8_t>(4000, 0x20), "song.ogg", "Ogg"},
      {notVorbis, "song.ogg", "Ogg"},
      {std::vector<uint8_t>(4000, 0x00), "song.mp3", "MPEG audio"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "song.wav", "fmt"},
  };
  for (const Bad& b : cases) {
    try {
      (void)engine::decodeAudio(b.bytes, {.sampleRate = 48000}, b.name);
      ADD_FAILURE() << b.name << " decoded";
    } catch (const engine::AudioDecodeError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << b.name << ": " << e.what();
    }
  }
}

TEST(MusicDecodeErrors, MusicLongerThanTheLimitIsRefused) {
  for (bool mp3 : {false, true}) {
    const auto bytes = encode(mp3, tones(1, 22050, 3.0), 1, 22050);
    EXPECT_THROW((void)engine::decodeAudio(bytes, {.maxSeconds = 2.5}), engine::AudioDecodeError) << mp3;
    EXPECT_NO_THROW((void)engine::decodeAudio(bytes, {.maxSeconds = 3.5})) << mp3;
  }
}

// A download cut short plays what arrived: about the first half of the music.
TEST(MusicDecodeErrors, ACutFileGivesItsFirstPart) {
  for (bool mp3 : {false, true}) {
    auto bytes = encode(mp3, tones(2, 44100, 12.0), 2, 44100);
    bytes.resize(bytes.size() / 2);
    const engine::WavData out = engine::decodeAudio(bytes, {.sampleRate = 48000, .threads = 2});
    EXPECT_GT(out.frames(), 48000u * 4) << mp3;
    EXPECT_LT(out.frames(), 48000u * 8) << mp3;
    // (An MP3 cut short no longer matches the length its header gives, and the decoder then keeps
    // the encoder's delay: 25 ms late. Only the Vorbis tone is held to its time here.)
    if (!mp3) {
      EXPECT_LT(toneError(out, 0, 440), 0.02);
    }
  }
}

TEST(Resampler, KeepsLengthAndToneAndFiltersWhatTheLowerRateCannotHold) {
  struct Rates {
    int in, out;
    double hz;  // a tone both rates hold
  };
  for (Rates r : {Rates{44100, 48000, 1000}, Rates{22050, 48000, 3000}, Rates{96000, 48000, 5000},
                  Rates{44056, 48000, 700}, Rates{8000, 48000, 440}}) {
    engine::WavData in{1, r.in, tones(1, r.in, 1.0, r.hz)};
    const engine::WavData out = engine::resampleAudio(in, r.out, 2);
    EXPECT_EQ(out.frames(), static_cast<size_t>(std::ceil(static_cast<double>(r.in) * r.out / r.in))) << r.in;
    EXPECT_LT(toneError(out, 0, r.hz), 0.002) << r.in << " to " << r.out;
  }
  // 30 kHz at 96 kHz cannot exist at 48 kHz: it must not fold back down as a 18 kHz tone.
  engine::WavData high{1, 96000, tones(1, 96000, 1.0, 30000)};
  const engine::WavData down = engine::resampleAudio(high, 48000);
  double peak = 0;
  for (size_t i = 1000; i + 1000 < down.frames(); ++i) peak = std::max(peak, double{std::abs(down.samples[i])});
  EXPECT_LT(peak, 0.25 * 0.01);  // 40 dB down

  // The filter rings past full scale at a square wave's edges: what it gives is kept in range.
  std::vector<int16_t> square(22050);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 32767 : -32768;
  const engine::WavData loud = engine::decodeAudio(engine::encodeWav16(square, 1, 22050), {.sampleRate = 48000});
  for (float s : loud.samples) ASSERT_LE(std::abs(s), 1.0f);
}

// Music in the assets folder loads at the mixer's rate; a damaged file's error names it.
TEST(MusicClips, LoadFromAssetsAndFilesNamingTheBadOne) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "music_clips";
  std::filesystem::create_directories(dir / "music");
  const auto ogg = tools::encodeOggVorbis(tones(2, 44100, 1.0), 2, 44100);
  std::ofstream(dir / "music/tune.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  std::ofstream(dir / "music/broken.mp3", std::ios::binary) << "not music at all";
  const std::filesystem::path before = engine::Assets::root();
  engine::Assets::setRoot(dir);
  const auto clip = engine::Assets::load<engine::AudioClip>("music/tune.ogg");
  engine::Assets::setRoot(before);
  EXPECT_EQ(clip->sampleRate(), 48000);
  EXPECT_EQ(clip->frames(), 48000u);
  try {
    (void)engine::AudioClip::loadMusic(dir / "music/broken.mp3", 48000);
    ADD_FAILURE() << "decoded";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("broken.mp3: ", 0), 0u) << e.what();
  }
}

}  // namespace music_decode_test
