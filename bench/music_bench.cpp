// Loading a player's song: three minutes of stereo music at 44.1 kHz, OGG Vorbis and MP3, decoded
// whole and converted to the mixer's 48 kHz, as a song's music is when its chart is chosen. The
// baseline is the bare library decoding the same file in one thread at its own rate.
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/audio/Music.h"
#include "tools/AudioEncode.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 180;

/// A song-like mix at 120 bpm: a bass line, a lead with overtones and noise drums, so the encoders
/// spend a song's bits on it (a bare tone compresses to almost nothing and decodes unusually fast).
std::vector<float> song() {
  const auto frames = static_cast<size_t>(kSeconds * kRate);
  std::vector<float> s(frames * 2);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1, 1);
  const double notes[8] = {220, 247, 262, 294, 330, 349, 392, 440};
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double beat = t * 2;
    const auto n = static_cast<size_t>(beat);
    const double inBeat = beat - static_cast<double>(n);
    const double lead = notes[(n * 5) % 8] * 2, bass = notes[(n / 4) % 8] / 2;
    double v = 0.2 * std::sin(6.283185 * bass * t);
    for (int h = 1; h <= 4; ++h) v += 0.08 / h * std::sin(6.283185 * lead * h * t);
    const double drum = std::exp(-inBeat * (n % 2 ? 30 : 12)) * 0.3 * noise(rng);
    s[2 * i] = static_cast<float>(v + drum + 0.01 * noise(rng));
    s[2 * i + 1] = static_cast<float>(0.9 * v + drum * 0.8 + 0.01 * noise(rng));
  }
  return s;
}

const std::vector<uint8_t>& oggFile() {
  static const std::vector<uint8_t> f = tools::encodeOggVorbis(song(), 2, kRate, 0.4f);
  return f;
}
const std::vector<uint8_t>& mp3File() {
  static const std::vector<uint8_t> f = tools::encodeMp3(song(), 2, kRate, 192);
  return f;
}

void decodeForMixer(benchmark::State& state, const std::vector<uint8_t>& file) {
  size_t frames = 0;
  for (auto _ : state) {
    engine::WavData d = engine::decodeAudio(file, {.sampleRate = 48000});
    frames = d.frames();
    benchmark::DoNotOptimize(d.samples.data());
  }
  if (frames != static_cast<size_t>(kSeconds * 48000)) state.SkipWithError("the song lost frames");
}

void BM_DecodeThreeMinutesOgg(benchmark::State& state) { decodeForMixer(state, oggFile()); }
void BM_DecodeThreeMinutesMp3(benchmark::State& state) { decodeForMixer(state, mp3File()); }

struct Cursor {
  const std::vector<uint8_t>* bytes = nullptr;
  size_t at = 0;
};

void BM_DecodeThreeMinutesOggBare(benchmark::State& state) {
  const std::vector<uint8_t>& file = oggFile();
  for (auto _ : state) {
    Cursor c{&file};
    ov_callbacks cb{};
    cb.read_func = [](void* out, size_t size, size_t count, void* src) -> size_t {
      auto* k = static_cast<Cursor*>(src);
      const size_t n = std::min(size * count, k->bytes->size() - k->at);
      std::memcpy(out, k->bytes->data() + k->at, n);
      k->at += n;
      return size ? n / size : 0;
    };
    OggVorbis_File vf;
    if (ov_open_callbacks(&c, &vf, nullptr, 0, cb) < 0) state.SkipWithError("not Vorbis");
    std::vector<float> out;
    out.reserve(static_cast<size_t>(kSeconds * kRate) * 2);
    float** pcm = nullptr;
    int link = 0;
    long n = 0;
    while ((n = ov_read_float(&vf, &pcm, 4096, &link)) > 0)
      for (long i = 0; i < n; ++i) {
        out.push_back(pcm[0][i]);
        out.push_back(pcm[1][i]);
      }
    ov_clear(&vf);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_DecodeThreeMinutesMp3Bare(benchmark::State& state) {
  const std::vector<uint8_t>& file = mp3File();
  mpg123_init();
  for (auto _ : state) {
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    mpg123_open_feed(h);
    mpg123_feed(h, file.data(), file.size());
    std::vector<float> out(static_cast<size_t>(kSeconds * kRate) * 2 + (1 << 16));
    size_t at = 0, done = 0;
    int r = MPG123_OK;
    while ((r = mpg123_read(h, out.data() + at, (out.size() - at) * sizeof(float), &done)) == MPG123_OK ||
           r == MPG123_NEW_FORMAT)
      at += done / sizeof(float);
    mpg123_delete(h);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

// The figures and their baselines by the suites' convention (BM_X/figure beside BM_X/baseline).
BENCHMARK(BM_DecodeThreeMinutesOgg)
    ->Name("BM_DecodeThreeMinutesOgg/figure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DecodeThreeMinutesOggBare)
    ->Name("BM_DecodeThreeMinutesOgg/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DecodeThreeMinutesMp3)
    ->Name("BM_DecodeThreeMinutesMp3/figure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DecodeThreeMinutesMp3Bare)
    ->Name("BM_DecodeThreeMinutesMp3/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
