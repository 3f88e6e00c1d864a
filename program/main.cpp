// tamble: the game. With a display it opens the game window; without one, or with --headless, it
// runs the same scenes on the simulated clock and prints what happened.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/PolicyAutoplay.h"
#include "backends/headless/Headless.h"
#include "backends/headless/Options.h"
#include "engine/app/Application.h"
#include "engine/app/DataFolderLock.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/core/Asset.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"
#include "engine/render/Texture.h"
#include "game/Runs.h"
#include "game/SongFolder.h"
#include "program/Registration.h"
#include "sdk/adservice/AdService.h"

#if defined(TAMBLE_DESKTOP_PLUGIN)
#include <dlfcn.h>
#define TAMBLE_DESKTOP 1
#elif defined(TAMBLE_HAVE_SDL) && __has_include("backends/sdl/Desktop.h")
#define TAMBLE_DESKTOP 1
#include "backends/sdl/Desktop.h"
#endif

namespace {

// 1: a fault of the run, 2: the command line, 3: bad data; these two say the player's data is at risk.
constexpr int kExitSaveFailed = 4;   // the run ended with a record not saved (its last save failed)
constexpr int kExitFolderInUse = 5;  // another copy of the game is using the data folder

std::filesystem::path findAssets() {
  if (const char* env = std::getenv("TAMBLE_ASSETS"); env && *env) return env;
  if (std::filesystem::exists("assets/scenes/build.json")) return "assets";
  return TAMBLE_ASSETS_DIR;
}

#if defined(TAMBLE_DESKTOP_PLUGIN)
// The desktop backend lives in a module beside the program, opened only here: a headless run never
// maps SDL and the window system's libraries.
int runDesktop(const backends::RunOptions& opts) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path file = (ec ? std::filesystem::current_path() : exe.parent_path()) / TAMBLE_DESKTOP_PLUGIN;
  void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) throw std::runtime_error(std::string("cannot load the desktop backend: ") + dlerror());
  using Run = int (*)(const backends::RunOptions&);
  auto run = reinterpret_cast<Run>(dlsym(lib, "tamble_run_desktop"));
  if (!run) throw std::runtime_error("the desktop backend " + file.string() + " has no entry point");
  return run(opts);
}
#elif defined(TAMBLE_DESKTOP)
using backends::runDesktop;
#endif

// A run that ended well but left the player's data unsaved does not say it succeeded.
int saved(int code) {
  const std::vector<std::string> files = engine::filesNotSaved();
  if (code != 0 || files.empty()) return code;
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
  std::cerr << "tamble: the last save of " << list << " failed; what this run changed there is lost\n";
  return kExitSaveFailed;
}

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  program::registerTypes();
  backends::RunOptions opt;
  CLI::App cli{"Tamble: a four-lane rhythm game"};
  backends::addRunFlags(cli, opt);
  std::string songsDir;
  cli.add_option("--songs", songsDir, "A songs folder (StepMania .sm and .ssc songs); the transcript lists its songs");
  CLI11_PARSE(cli, argc, argv);

  std::vector<backends::PrefSetting> prefs;
  try {
    prefs = backends::checkCommandLine(cli, opt);
  } catch (const backends::UsageError& e) {
    std::cerr << "tamble: " << e.what() << "\n";
    return 2;
  }

  engine::DebugLog::addSink(std::make_shared<engine::ConsoleLogSink>(!opt.quiet && isatty(fileno(stderr))));
  if (opt.quiet) engine::DebugLog::clearSinks();
  engine::Assets::setRoot(findAssets());
  if (!opt.dataDir.empty()) engine::Application::setPersistentDataPath(opt.dataDir);
  // Before anything in the folder is read or written (--pref writes the preference store).
  if (std::string holder; !engine::DataFolderLock::current().acquire(engine::Application::dataFolder(), holder)) {
    std::cerr << "tamble: the data folder '" << engine::Application::dataFolder().string()
              << "' is in use by another copy of the game (" << holder
              << "); nothing was read or saved. Close the other copy, or give this one a folder of its own "
                 "with --data-dir\n";
    return kExitFolderInUse;
  }
  engine::Random::seed(opt.seed);
  if (opt.events) {
    engine::Transcript::setSink([](const engine::Json& line) {
      std::fputs((line.dump() + "\n").c_str(), stdout);
      std::fflush(stdout);
    });
  }
  for (const backends::PrefSetting& p : prefs) backends::applyPref(p);

  (void)haveDisplay;
  if (auto mode = adservice::parseMode(opt.ads)) adservice::setMode(*mode);
  // The game's side of unattended runs: the bot, clicks by name, the closing summary (on standard
  // error when standard output carries the transcript).
  double accuracy = opt.accuracy;
  bool autoplay = opt.autoplay;
  if (!songsDir.empty() && !std::filesystem::is_directory(songsDir)) {
    std::cerr << "tamble: --songs " << songsDir << ": no such folder\n";
    return 2;
  }
  // --song: a player's song, found in the songs folder before the run begins.
  std::optional<Song> song;
  std::string songChart;
  if (!opt.song.empty()) {
    const std::filesystem::path folder = songsDir.empty() ? songs::defaultFolder() : std::filesystem::path(songsDir);
    songs::Library lib = songs::scan(folder);
    const songs::FoundSong* found = lib.find(opt.song);
    if (!found) {
      std::cerr << "tamble: --song \"" << opt.song << "\": no such song in " << folder.string() << " ("
                << lib.songs.size() << " found)\n";
      for (const songs::RefusedSong& r : lib.refused) std::cerr << "  left out: " << r.line() << "\n";
      return 2;
    }
    const Song& s = found->import.song;
    const Chart* chart = nullptr;
    if (opt.difficulty.empty()) {  // the hardest
      for (const Chart& c : s.charts)
        if (!chart || c.meter >= chart->meter) chart = &c;
    } else if (!(chart = s.chart(opt.difficulty))) {
      std::cerr << "tamble: --difficulty " << opt.difficulty << ": \"" << s.title << "\" has";
      for (const Chart& c : s.charts) std::cerr << " \"" << c.difficulty << "\"";
      std::cerr << "\n";
      return 2;
    }
    song = s;
    songChart = chart->difficulty;
  }
  // --week, --classic and --song go straight into play on the gameplay scene.
  const bool straight = opt.week > 0 || opt.classic;
  if ((straight || song) && opt.scene.empty()) opt.scene = "MHome";
  std::string difficulty = opt.difficulty.empty() ? "normal" : opt.difficulty;
  difficulty[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(difficulty[0])));
  opt.onStart = [autoplay, accuracy, straight, week = opt.week, difficulty, classic = opt.classic, songsDir, song,
                 songChart](engine::World& world) {
    if (!songsDir.empty()) songs::report(songs::scan(songsDir));
    if (straight) requestStart(world, week - 1, difficulty, classic);
    if (song) requestSongStart(world, *song, songChart);
    if (!autoplay) return;
    attachAutoplay(world, accuracy);
    tamble::app::attachPolicyAutoplay(world);  // a bot run gets past the first launch's policy popup
  };
  opt.click = [](engine::SceneObject& o) { return clickButton(o); };
  // For the start-up benchmark (scripts/lib/process_bench.py): when the first frame is done.
  if (std::getenv("TAMBLE_STATS"))
    opt.onFirstFrame = [] {
      std::fputs("stats: first frame\n", stderr);
      std::fflush(stderr);
    };
  bool events = opt.events;
  opt.onEnd = [events](engine::World& world) { printSummary(world, events ? stderr : stdout); };

  try {
#ifdef TAMBLE_DESKTOP
    // A screenshot is drawn by the desktop's renderer in memory, on the simulated clock: it needs
    // no window, so it is taken headless too.
    if (!opt.screenshot.empty() || (!opt.headless && haveDisplay())) return saved(runDesktop(opt));
#else
    if (!opt.screenshot.empty()) {
      std::cerr << "tamble: --screenshot needs the desktop renderer, which this build does not have\n";
      return 2;
    }
#endif
    int code = backends::runHeadless(opt);
    // For the start-up benchmark (scripts/lib/process_bench.py): what a headless run decoded.
    if (std::getenv("TAMBLE_STATS"))
      std::fprintf(stderr, "stats: textures decoded %llu\n",
                   static_cast<unsigned long long>(engine::Texture::decodedCount()));
    return saved(code);
  } catch (const backends::UsageError& e) {
    std::cerr << "tamble: " << e.what() << "\n";
    return 2;
  } catch (const engine::DataError& e) {
    std::cerr << "tamble: bad data: " << e.what() << "\n";
    return 3;
  } catch (const std::exception& e) {
    std::cerr << "tamble: " << e.what() << "\n";
    return 1;
  }
}
