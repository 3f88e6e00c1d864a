// A week's song made ready at load: its chart file read and its track rendered from the score into
// a clip, for each week, against writing the same number of samples into a fresh buffer (what any
// way of holding the track must at least do), measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "game/SongLibrary.h"
#include "program/Registration.h"

namespace {

void BM_WeekSongReady_figure(benchmark::State& state) {
  const int week = static_cast<int>(state.range(0));
  engine::World world;
  for (auto _ : state) {
    SongLibrary library(world);  // nothing kept from the last iteration
    std::shared_ptr<engine::AudioClip> clip = library.music(library.week(week));
    benchmark::DoNotOptimize(clip->samples().data());
  }
}
BENCHMARK(BM_WeekSongReady_figure)->Name("BM_WeekSongReady/figure")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_WeekSongReady_baseline(benchmark::State& state) {
  engine::World world;
  SongLibrary library(world);
  const size_t frames = library.music(library.week(static_cast<int>(state.range(0))))->frames();
  for (auto _ : state) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i & 255) * (1.0f / 256);
    benchmark::DoNotOptimize(samples.data());
  }
}
BENCHMARK(BM_WeekSongReady_baseline)
    ->Name("BM_WeekSongReady/baseline")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  program::registerTypes();
  engine::Assets::setRoot(TAMBLE_SOURCE_DIR "/assets");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
