// The mixer rendering 32 overlapping voices, against a plain loop that sums the same 32 clips with
// the same gains into a stereo buffer. Each figure has its baseline in the same run; the ratios are
// printed at the end. The pitched case shows what resampling between neighbours costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kVoices = 32;
constexpr size_t kBlock = 512;  // frames per device callback

std::vector<std::shared_ptr<engine::AudioClip>> makeClips() {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int v = 0; v < kVoices; ++v) {
    std::vector<float> s(kRate);  // one second each
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.02f * std::sin(0.01f * static_cast<float>(i * (v + 1)));
    clips.push_back(engine::AudioClip::fromSamples(std::move(s), 1, kRate, "tone"));
  }
  return clips;
}

float gainOf(int v) { return 0.5f + 0.01f * static_cast<float>(v); }

void BM_PlainSum32(benchmark::State& state) {
  auto clips = makeClips();
  std::vector<float> out(kBlock * 2);
  std::vector<size_t> pos(kVoices);
  for (int v = 0; v < kVoices; ++v) pos[v] = static_cast<size_t>(v) * 997;  // overlapping, not in step
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int v = 0; v < kVoices; ++v) {
      const std::vector<float>& s = clips[v]->samples();
      const float gl = gainOf(v), gr = gainOf(v) * 0.8f;
      size_t p = pos[v];
      for (size_t i = 0; i < kBlock;) {  // in runs up to the clip's end, then round again
        size_t run = std::min(kBlock - i, s.size() - p);
        for (size_t n = 0; n < run; ++n) {
          out[2 * (i + n)] += s[p + n] * gl;
          out[2 * (i + n) + 1] += s[p + n] * gr;
        }
        i += run;
        p = (p + run) % s.size();
      }
      pos[v] = p;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlock));
}

void mixer(benchmark::State& state, float pitch) {
  auto clips = makeClips();
  engine::AudioMixer m(kRate);
  std::vector<float> out(kBlock * 2);
  for (int v = 0; v < kVoices; ++v) {
    engine::AudioChannel ch = m.openChannel();
    m.setMix(ch, {.volume = gainOf(v), .pan = 0.2f, .pitch = pitch, .loop = true});
    m.play(ch, clips[v], 128);
  }
  m.render(out.data(), kBlock);  // the voices start
  if (m.activeVoices() != kVoices) state.SkipWithError("voices did not start");
  for (auto _ : state) {
    m.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBlock));
}

void BM_Mixer32Voices(benchmark::State& state) { mixer(state, 1.0f); }
void BM_Mixer32VoicesPitched(benchmark::State& state) { mixer(state, 1.01f); }

}  // namespace

BENCHMARK(BM_PlainSum32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer32Voices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer32VoicesPitched)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({{"32 voices", "BM_Mixer32Voices", "BM_PlainSum32", ""},
                          {"32 pitched", "BM_Mixer32VoicesPitched", "BM_PlainSum32", ""}},
                         [](const RatioReporter::Seconds& seconds) {
                           // A block of 512 frames lasts 10.7 ms at 48 kHz; this share of it goes to mixing.
                           if (auto f = seconds.find("BM_Mixer32Voices"); f != seconds.end())
                             std::printf("share of a 512-frame callback: %.3f%%\n",
                                         100.0 * f->second / (kBlock * 1e6 / kRate));
                         });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
