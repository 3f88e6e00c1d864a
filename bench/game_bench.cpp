// The game, headless: how much faster than real time ten simulated minutes of autoplay run (the
// baseline is the simulated time itself), and the median cost of one gameplay frame with every lane
// busy, against an idle frame of the same scene at home measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameControllerTamble.h"
#include "game/PlayRecord.h"
#include "game/Runs.h"
#include "game/UIControllerTamble.h"
#include "program/Registration.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The game saves its progress durably at the end of every week (about 30 times in ten minutes), and
// each save waits for the disk to flush. On this kind of machine a flush takes 5 to 15 ms, so on a
// disk-backed folder the figure would be the disk's; the game's figure keeps its data folder in
// memory (the same saves, files and threads, with a flush that costs nothing). The disk-backed run
// is reported beside it, and the saves' own cost is file_bench's.
fs::path memoryFolder() { return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

// A data folder of its own for one game, gone when the game is.
class DataFolder {
 public:
  explicit DataFolder(const fs::path& parent)
      : path_(parent / ("tamble-game-bench-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~DataFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  static inline int next_ = 0;
  fs::path path_;
};

// A headless world on the home scene, as a fresh launch of the program makes it: no record loaded
// yet, an empty data folder.
std::unique_ptr<engine::World> gameWorld(const DataFolder& data) {
  engine::resetProcessState();
  engine::Assets::setRoot(fs::path(TAMBLE_SOURCE_DIR) / "assets");
  engine::Application::setPersistentDataPath(data.path());
  engine::PlatformPrefs::reload();
  engine::DebugLog::clearSinks();
  engine::Random::seed(1);
  auto world = std::make_unique<engine::World>();
  engine::SceneLoader::of(*world).loadNow("scenes/MHome.json");
  world->runFrames(1);
  return world;
}

// One game per iteration, each timed alone (set-up and tear-down are not the game's).
void tenMinutesOfAutoplay(benchmark::State& state, const fs::path& parent) {
  constexpr double kSeconds = 600;
  double wall = 0;
  int weeks = 0;
  for (auto _ : state) {
    DataFolder data(parent);
    auto world = gameWorld(data);
    attachAutoplay(*world, 0.9);
    auto start = Clock::now();
    world->runFor(kSeconds);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    wall += seconds;
    weeks = world->service<PlayRecord>().weeksBegun;
    world.reset();
  }
  state.counters["times_real_time"] = kSeconds * static_cast<double>(state.iterations()) / wall;
  state.counters["weeks_played"] = weeks;
}

void BM_TenMinutesOfAutoplay(benchmark::State& state) { tenMinutesOfAutoplay(state, memoryFolder()); }
BENCHMARK(BM_TenMinutesOfAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_TenMinutesOfAutoplaySavedToDisk(benchmark::State& state) {
  tenMinutesOfAutoplay(state, fs::temp_directory_path());
}
BENCHMARK(BM_TenMinutesOfAutoplaySavedToDisk)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

double medianFrameSeconds(engine::World& world, int frames) {
  std::vector<double> t(static_cast<size_t>(frames));
  for (double& x : t) {
    auto start = Clock::now();
    world.runFrames(1);
    x = std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
  return t[static_cast<size_t>(frames / 2)];
}

void BM_GameplayFrameWithEveryLaneBusy(benchmark::State& state) {
  constexpr int kFrames = 600;
  double busy = 0, idle = 0;
  size_t notes = 0;
  for (auto _ : state) {
    // The baseline: the same scene idle at home.
    DataFolder homeData(memoryFolder());
    auto home = gameWorld(homeData);
    home->runFrames(60);
    idle = medianFrameSeconds(*home, kFrames);
    home.reset();

    // A week that never ends: a note every 3 frames, rising for 3 s, each tapped by the bot.
    DataFolder data(memoryFolder());
    auto world = gameWorld(data);
    GameControllerTamble& game = *GameControllerTamble::Instance;
    game.listWeeks = {{1 << 30, 0.05f, 3.0f}};
    attachAutoplay(*world, 1.0);
    UIControllerTamble::Instance->OnClick_Start();
    UIControllerTamble::Instance->OnClick_TapToPlay();
    world->runFrames(240);  // until the lanes are full
    notes = game.noteParent->childCount();
    busy = medianFrameSeconds(*world, kFrames);
  }
  state.counters["frame_us"] = busy * 1e6;
  state.counters["idle_frame_us"] = idle * 1e6;
  state.counters["vs_idle_frame"] = busy / idle;
  state.counters["notes_in_flight"] = static_cast<double>(notes);
}
BENCHMARK(BM_GameplayFrameWithEveryLaneBusy)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of a week with about N notes on screen, the autoplay bot watching them all: a note
// every 3 frames, rising for N x 3 frames. Linear per-note work makes 1,000 notes cost about ten
// times 100.
void BM_AutoplayBotFrame(benchmark::State& state) {
  const auto n = static_cast<float>(state.range(0));
  DataFolder data(memoryFolder());
  auto world = gameWorld(data);
  GameControllerTamble& game = *GameControllerTamble::Instance;
  game.listWeeks = {{1 << 30, 0.05f, n * 0.05f}};
  attachAutoplay(*world, 1.0);
  UIControllerTamble::Instance->OnClick_Start();
  UIControllerTamble::Instance->OnClick_TapToPlay();
  world->runFor(static_cast<double>(n) * 0.05 + 2);  // until notes reach the check points
  for (auto _ : state) world->runFrames(1);
  state.counters["notes_in_flight"] = static_cast<double>(game.noteParent->childCount());
}
BENCHMARK(BM_AutoplayBotFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  program::registerTypes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
