// The desktop backend: what one rendered gameplay frame costs with every lane busy (SDL's software
// renderer at 540 x 960, so the drawing itself is on the CPU too), against a blank frame drawn in the
// same run; the peak memory of ten simulated minutes of autoplay drawn frame by frame; and the latency
// from a lane key to the first mixed sample of its cue, in frames and audio buffers.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/File/Device.h"
#include "Ovaro/File/ISerializable.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlAudio.h"
#include "engine/app/Application.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/app/ResourceLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameControllerTamble.h"
#include "game/NoteTamble.h"
#include "game/PlayRecord.h"
#include "game/Runs.h"
#include "game/UIControllerTamble.h"
#include "program/Registration.h"
#include "sdk/adservice/AdService.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 540, kH = 960;

// A memory surface with SDL's software renderer and the desktop's scene renderer on it.
struct Target {
  explicit Target(int w = kW, int h = kH) : w(w), h(h) {}
  int w, h;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<backends::sdl::SceneRenderer> scene = std::make_unique<backends::sdl::SceneRenderer>(renderer);
  ~Target() {
    scene.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  double draw(engine::World& world) {
    auto start = Clock::now();
    scene->draw(world, {0, 0, w, h});
    SDL_RenderFlush(renderer);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

void prepare() {
  static const bool ready = [] {
    engine::Assets::setRoot(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets");
    auto dir = std::filesystem::temp_directory_path() / "tamble-render-bench";
    std::filesystem::create_directories(dir);
    engine::Application::setPersistentDataPath(dir);
    engine::PlatformPrefs::reload();
    engine::DebugLog::clearSinks();
    if (const char* log = std::getenv("TAMBLE_BENCH_LOG"); log && *log)  // the engine's log, for a failing run
      engine::DebugLog::addSink(std::make_shared<engine::ConsoleLogSink>(false));
    return true;
  }();
  (void)ready;
}

std::unique_ptr<engine::World> gameWorld() {
  prepare();
  // The framework keeps records, settings and its audio sources for the process; each run here is a
  // fresh game, as a fresh process would be.
  engine::ResourceLoader::clear();
  Ovaro::Device::resetForTests();
  Ovaro::SerializableBase::resetInstancesForTests();
  Ovaro::Audio::resetForTests();
  adservice::resetForTests();
  engine::Random::seed(1);
  auto world = std::make_unique<engine::World>();
  engine::Screen::setSize(kW, kH);
  engine::SceneLoader::of(*world).loadNow("scenes/MHome.json");
  // The game controller waits for the UI controller in one-second steps when it starts first.
  world->runFrames(90);
  return world;
}

// A week that never ends: a note every `interval` seconds in a random lane, rising for 3 s.
void playEndlessWeek(engine::World& world, float interval) {
  GameControllerTamble::Instance->listWeeks = {{1 << 30, interval, 3.0f}};
  UIControllerTamble::Instance->OnClick_Start();
  UIControllerTamble::Instance->OnClick_TapToPlay();
  world.runFrames(240);  // until the lanes are full
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Kilobytes of a "VmRSS" or "VmHWM" line of /proc/self/status (0 where there is none).
double statusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return 0;
}

void BM_TenMinutesOfAutoplayDrawn(benchmark::State& state) {
  constexpr double kSeconds = 600;
  double before = 0, afterMinute = 0, atEnd = 0, peak = 0;
  size_t texts = 0;
  for (auto _ : state) {
    before = statusKb("VmRSS");
    Target target;
    auto world = gameWorld();
    attachAutoplay(*world, 0.9);
    const auto frames = static_cast<long>(kSeconds * 60);
    for (long i = 0; i < frames; ++i) {
      world->runFrames(1);
      target.draw(*world);
      if (i == 60L * 60) afterMinute = statusKb("VmRSS");
    }
    atEnd = statusKb("VmRSS");
    peak = statusKb("VmHWM");
    texts = target.scene->fonts().cachedTexts();
    state.counters["weeks_played"] = world->service<PlayRecord>().weeksBegun;
  }
  state.counters["rss_before_MB"] = before / 1024;
  state.counters["peak_rss_MB"] = peak / 1024;
  state.counters["growth_after_first_minute_MB"] = (atEnd - afterMinute) / 1024;
  state.counters["texts_cached_at_end"] = static_cast<double>(texts);
}
// First, so that the process's peak is this run's.
BENCHMARK(BM_TenMinutesOfAutoplayDrawn)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RenderedGameplayFrameEveryLaneBusy(benchmark::State& state) {
  constexpr int kFrames = 300;
  double busy = 0, blank = 0, update = 0, small = 0;
  size_t quads = 0, notes = 0;
  for (auto _ : state) {
    Target target;
    // The baseline: a frame with nothing but the camera's background.
    {
      prepare();
      engine::World empty;
      engine::Screen::setSize(kW, kH);
      empty.make("Main Camera").add<engine::Camera>();
      empty.runFrames(1);
      std::vector<double> t;
      for (int i = 0; i < kFrames; ++i) t.push_back(target.draw(empty));
      blank = median(t);
    }
    auto world = gameWorld();
    attachAutoplay(*world, 1.0);
    playEndlessWeek(*world, 0.05f);  // every lane busy
    // The same frames drawn at a tenth of the size: the pixels cost a hundredth, what is left is the cost
    // of walking the scene, batching and handing the quads to SDL, which a GPU renderer also pays.
    Target tenth(kW / 10, kH / 10);
    std::vector<double> drawn, updated, drawnSmall;
    for (int i = 0; i < kFrames; ++i) {
      auto start = Clock::now();
      world->runFrames(1);
      updated.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      drawn.push_back(target.draw(*world));
      drawnSmall.push_back(tenth.draw(*world));
    }
    busy = median(drawn);
    update = median(updated);
    small = median(drawnSmall);
    quads = target.scene->stats().quads;
    notes = GameControllerTamble::Instance->noteParent->childCount();
  }
  state.counters["draw_ms"] = busy * 1e3;
  state.counters["blank_draw_ms"] = blank * 1e3;
  state.counters["vs_blank_frame"] = busy / blank;
  state.counters["draw_ms_at_a_tenth_of_the_size"] = small * 1e3;
  state.counters["world_frame_ms"] = update * 1e3;
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["notes_in_flight"] = static_cast<double>(notes);
}
BENCHMARK(BM_RenderedGameplayFrameEveryLaneBusy)->Unit(benchmark::kMillisecond)->Iterations(3);

// Taps a lane key while a note crosses its check point and follows the cue: how many frames until the
// game asks for it, then how many audio buffers until the mixer has started it (its first mixed
// sample lies in that buffer). The sound card is played by hand, a buffer of the desktop's size at a
// time, as many as the real time of each frame holds.
void BM_TapToCueLatency(benchmark::State& state) {
  constexpr int kBuffer = backends::sdl::SdlAudioDevice::kBufferFrames;
  constexpr int kRate = engine::AudioSystem::kSampleRate;
  std::vector<double> frameCounts, bufferCounts;
  for (auto _ : state) {
    auto world = gameWorld();
    auto& audio = world->service<engine::AudioSystem>();
    engine::HeadlessAudioDevice* device = audio.headless();
    device->setFollowClock(false);
    engine::AudioMixer& mixer = audio.mixer();
    std::vector<float> buffer(static_cast<size_t>(kBuffer) * 2);
    double owed = 0;
    auto frame = [&](std::vector<int>* voicesAfterBuffers) {
      world->runFrames(1);
      owed += static_cast<double>(kRate) / 60;
      while (owed >= kBuffer) {
        mixer.render(buffer.data(), static_cast<size_t>(kBuffer));
        owed -= kBuffer;
        if (voicesAfterBuffers) voicesAfterBuffers->push_back(mixer.activeVoices());
      }
    };
    playEndlessWeek(*world, 0.5f);  // this run taps every note: none is missed
    GameControllerTamble& game = *GameControllerTamble::Instance;
    const engine::Key keys[] = {engine::Key::D, engine::Key::J, engine::Key::F, engine::Key::K};  // Left Up Down Right
    engine::SceneObject* checks[] = {game.checkLeft.get(), game.checkUp.get(), game.checkDown.get(),
                                     game.checkRight.get()};
    int taps = 0;
    for (int guard = 0; taps < 20 && guard < 6000; ++guard) {
      frame(nullptr);
      int lane = -1;
      for (engine::Transform* t : game.noteParent->children())
        if (auto* n = t->sceneObject().get<NoteTamble>()) {
          auto l = static_cast<size_t>(n->typeNote);
          if (std::abs(t->position().y - checks[l]->transform().position().y) < 0.2f) lane = static_cast<int>(l);
        }
      if (lane < 0) continue;
      size_t asked = device->requests().size();
      int voices = mixer.activeVoices();
      world->input().queue(engine::KeyEvent{keys[lane], true});
      int frames = 0;
      std::vector<int> after;
      bool requested = false;
      while (!requested && frames < 10) {
        after.clear();
        frame(&after);
        ++frames;
        for (size_t i = asked; i < device->requests().size(); ++i)
          if (device->requests()[i].kind == engine::AudioRequest::Kind::OneShot) requested = true;
      }
      world->input().queue(engine::KeyEvent{keys[lane], false});
      if (!requested) continue;
      // Buffers rendered from the start of the frame that asked until the voice appeared (a tap whose
      // cue started in the buffer where an older one ended shows no change: it is not counted).
      auto first = std::find_if(after.begin(), after.end(), [&](int v) { return v > voices; });
      if (first == after.end()) continue;
      frameCounts.push_back(frames);
      bufferCounts.push_back(static_cast<double>(first - after.begin()) + 1);
      ++taps;
    }
  }
  if (frameCounts.empty()) {
    state.SkipWithError("no tap reached a note");
    return;
  }
  state.counters["taps"] = static_cast<double>(frameCounts.size());
  state.counters["frames_median"] = median(frameCounts);
  state.counters["frames_max"] = *std::max_element(frameCounts.begin(), frameCounts.end());
  state.counters["buffers_median"] = median(bufferCounts);
  state.counters["buffers_max"] = *std::max_element(bufferCounts.begin(), bufferCounts.end());
  state.counters["buffer_ms"] = 1000.0 * kBuffer / kRate;
}
BENCHMARK(BM_TapToCueLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  program::registerTypes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
