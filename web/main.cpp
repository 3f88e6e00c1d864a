// The game in a browser: the desktop backend's window, input, drawing and sound (SDL over the page's
// canvas, WebAudio and events), driven by the browser's frames instead of our own loop. The page
// (web/index.html, web/page.js) mounts the saves' folder from IndexedDB before this starts, unlocks
// the sound on the first tap, and turns the back gesture into the back key.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/PolicyAutoplay.h"
#include "backends/headless/Headless.h"
#include "backends/sdl/AdOverlay.h"
#include "backends/sdl/Desktop.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/WindowInput.h"
#include "engine/app/Application.h"
#include "engine/app/Random.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/time/Clock.h"
#include "game/GameControllerTamble.h"
#include "game/Runs.h"
#include "program/Registration.h"
#include "sdk/adservice/AdService.h"
#include "web/Platform.h"
#include "web/WebAudio.h"

namespace {

// Everything the frames need; made once and kept for the life of the page.
struct Game {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<web::BrowserHost> host;
  std::unique_ptr<backends::sdl::AdOverlay> ads;
  std::unique_ptr<backends::sdl::WindowInput> input;
  std::unique_ptr<backends::sdl::SceneRenderer> scene;
  bool hidden = false;
  bool shown = false;  // the first frame is on the screen
  double frameMs = 0;  // how long the last game frame took, for the page's budget check
};
// no reset: the page's one game
Game* game = nullptr;

void refreshView() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(game->window, &ww, &wh);
  SDL_GetRendererOutputSize(game->renderer, &dw, &dh);
  game->input->setView(backends::sdl::View(ww, wh, dw, dh, backends::kDesignWidth, backends::kDesignHeight));
  const backends::sdl::Viewport& vp = game->input->view().viewport();
  engine::Screen::setSize(vp.w, vp.h);
}

void present() {
  const backends::sdl::Viewport& vp = game->input->view().viewport();
  game->scene->shake = game->host->shake().offset(game->world->time().realTime, static_cast<float>(vp.h) / 120);
  game->scene->draw(*game->world, vp);
  SDL_RenderPresent(game->renderer);
}

// On a touch screen each lane's whole column is its button: thumbs tap low while the buttons stand at
// the top. A finger that lands in a lane's column below the buttons' row during play is moved onto
// that lane's button for its press, moves and release, so the button's own handler (and the rays)
// judge it as before; each finger on its own, so chords take several. Returns the finger's place on
// the button in SDL's touch coordinates (0 to 1 of the canvas), or nothing.
std::optional<engine::Vector2> laneColumn(float fx, float fy) {
  const auto& controller = GameControllerTamble::Instance;
  if (!controller || controller->gameState != GameControllerTamble::GameState::PLAYING || !engine::Camera::main())
    return std::nullopt;
  static const std::array<std::string, 4> names = {"Left Button", "Up Button", "Down Button", "Right Button"};
  std::array<engine::Vector2, 4> at{};
  std::array<bool, 4> found{};
  game->world->forEachLoaded([&](engine::SceneObject& o) {
    for (size_t i = 0; i < names.size(); ++i)
      if (!found[i] && o.activeInScene() && o.name() == names[i]) {
        engine::Vector3 p = engine::Camera::main()->worldToScreen(o.transform().position());
        at[i] = game->input->view().toWindow({p.x, p.y});
        found[i] = true;
      }
  });
  if (std::find(found.begin(), found.end(), false) != found.end()) return std::nullopt;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(game->window, &ww, &wh);
  const float x = fx * static_cast<float>(ww), y = fy * static_cast<float>(wh);
  // The picture's rectangle in the window: taps outside it (the banner's band, the bars) are not play.
  const backends::sdl::Viewport& vp = game->input->view().viewport();
  engine::Vector2 topLeft = game->input->view().toWindow({0, static_cast<float>(vp.h)});
  engine::Vector2 bottomRight = game->input->view().toWindow({static_cast<float>(vp.w), 0});
  const auto [left, right] = std::minmax_element(at.begin(), at.end(), [](auto& a, auto& b) { return a.x < b.x; });
  const float spacing = (right->x - left->x) / 3;
  if (x < topLeft.x || x > bottomRight.x || y > bottomRight.y || y < at[0].y - spacing / 2 || spacing <= 0)
    return std::nullopt;
  // The columns in the order the buttons stand on the screen (not the lanes' order).
  std::sort(at.begin(), at.end(), [](const engine::Vector2& a, const engine::Vector2& b) { return a.x < b.x; });
  size_t column = 0;
  while (column + 1 < at.size() && x > (at[column].x + at[column + 1].x) / 2) ++column;
  return engine::Vector2{at[column].x / static_cast<float>(ww), at[column].y / static_cast<float>(wh)};
}

// Events of the page since the last frame, as the desktop loop handles them; then the pause or
// resume they add up to.
void pump() {
  // no reset: the page's one game
  static std::map<SDL_FingerID, engine::Vector2> onLane;  // fingers moved onto a lane button
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_FINGERDOWN)
      if (auto target = laneColumn(ev.tfinger.x, ev.tfinger.y)) onLane[ev.tfinger.fingerId] = *target;
    if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP) {
      auto it = onLane.find(ev.tfinger.fingerId);
      if (it != onLane.end()) {
        ev.tfinger.x = it->second.x;
        ev.tfinger.y = it->second.y;
        if (ev.type == SDL_FINGERUP) onLane.erase(it);
      }
    }
    if (game->input->handle(ev) == backends::sdl::WindowInput::Action::Resized) refreshView();
  }
  if (game->input->settle() != backends::sdl::WindowInput::Action::None)
    if (auto* audio = game->world->findService<engine::AudioSystem>()) {
      if (auto* card = dynamic_cast<backends::sdl::SdlAudioDevice*>(&audio->device()))
        card->setPaused(game->input->paused());
      if (auto* worklet = dynamic_cast<web::WebAudioDevice*>(&audio->device()))
        worklet->setPaused(game->input->paused());
    }
}

// no reset: the page's one game
bool inFrame = false;

void frame() {
  if (inFrame) return;
  inFrame = true;
  struct Done {
    ~Done() { inFrame = false; }
  } done;
  pump();
  if (game->input->paused() || game->world->quitRequested()) {
    present();
    return;
  }
  double start = emscripten_get_now();
  game->world->frame();
  game->frameMs = emscripten_get_now() - start;
  if (!game->shown) {
    game->shown = true;
    EM_ASM({
      Module.tamble.firstFrameAt = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
}

void pushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(game->window);
  SDL_PushEvent(&e);
}

// A hidden page gets no frames, so its pause (and the saves the save settings make then) is handled
// here and now rather than in the next frame: a browser may discard a hidden page without another word.
// A phone turned sideways pauses the game too (the page asks the player to turn it back).
// no reset: the page's one game
bool pageHidden = false, sideways = false;

void settleAway() {
  const bool away = pageHidden || sideways;
  if (away == game->hidden) return;
  game->hidden = away;
  pushWindowEvent(away ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN);
  pump();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  pageHidden = e->hidden != 0;
  settleAway();
  return EM_FALSE;
}

std::string option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return {};
}

bool flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

}  // namespace

extern "C" {

/// The back gesture or the browser's back button: the game hears its back key.
EMSCRIPTEN_KEEPALIVE void tamble_back() {
  if (!game) return;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = SDL_GetWindowID(game->window);
    SDL_PushEvent(&e);
  }
}

/// Where the first active object called `name` is on the page, in CSS pixels of the canvas, as
/// "x y"; empty when there is none. Lets a page script (and the browser test) tap a button.
EMSCRIPTEN_KEEPALIVE const char* tamble_locate(const char* name) {
  static std::string out;
  out.clear();
  if (!game || !engine::Camera::main()) return out.c_str();
  engine::SceneObject* found = nullptr;
  game->world->forEachLoaded([&](engine::SceneObject& o) {
    if (!found && o.name() == name && o.activeInScene()) found = &o;
  });
  if (!found) return out.c_str();
  engine::Vector3 s = engine::Camera::main()->worldToScreen(found->transform().position());
  engine::Vector2 p = game->input->view().toWindow({s.x, s.y});
  out = std::to_string(p.x) + " " + std::to_string(p.y);
  return out.c_str();
}

/// A tap or a key is handled at once, in a frame of its own, rather than at the next repaint: its cue
/// is heard up to a repaint sooner. The page calls this from the event, after SDL has queued it.
EMSCRIPTEN_KEEPALIVE void tamble_input_now() {
  if (!game) return;
  try {
    frame();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tamble: %s\n", e.what());
    emscripten_cancel_main_loop();
  }
}

/// The page says whether the phone is held sideways (the game pauses while it is).
EMSCRIPTEN_KEEPALIVE void tamble_sideways(int on) {
  if (!game) return;
  sideways = on != 0;
  settleAway();
}

/// Milliseconds the last game frame took (the game's own work and drawing, not the browser's).
EMSCRIPTEN_KEEPALIVE double tamble_frame_ms() { return game ? game->frameMs : 0; }

}  // extern "C"

int main(int argc, char** argv) {
  program::registerTypes();
  engine::DebugLog::addSink(std::make_shared<engine::ConsoleLogSink>(false));
  engine::Assets::setRoot("/assets");
  engine::Application::setPersistentDataPath("/data");
  engine::Application::setPlatform("web");
  engine::Application::setUrlOpener(std::make_shared<web::TabUrlOpener>());
  // The transcript goes to the page's console, one JSON line per event, as --events prints it.
  engine::Transcript::setSink([](const engine::Json& line) { std::puts(line.dump().c_str()); });

  backends::RunOptions opts;
  std::string seed = option(argc, argv, "--seed");
  engine::Random::seed(seed.empty() ? static_cast<uint64_t>(emscripten_get_now()) : std::stoull(seed));
  opts.scene = option(argc, argv, "--scene");
  opts.autoplay = flag(argc, argv, "--autoplay");
  if (auto mode = adservice::parseMode(option(argc, argv, "--ads"))) adservice::setMode(*mode);
  adservice::setAutoClose(opts.autoplay);
  opts.onStart = [autoplay = opts.autoplay](engine::World& world) {
    if (!autoplay) return;
    attachAutoplay(world, 0.9);
    tamble::app::attachPolicyAutoplay(world);
  };
  opts.click = [](engine::SceneObject& o) { return clickButton(o); };

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "tamble: SDL did not start: %s\n", SDL_GetError());
    return 1;
  }
  game = new Game;
  // Resizable: SDL keeps the canvas as large as the page, and the picture is letterboxed in it.
  game->window = SDL_CreateWindow("Tamble", 0, 0, backends::kDesignWidth, backends::kDesignHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!game->window) {
    std::fprintf(stderr, "tamble: no canvas: %s\n", SDL_GetError());
    return 1;
  }
  game->renderer = SDL_CreateRenderer(game->window, -1, SDL_RENDERER_ACCELERATED);
  if (!game->renderer) {
    engine::DebugLog::warning(std::string("No WebGL (") + SDL_GetError() + "): drawing in software");
    game->renderer = SDL_CreateRenderer(game->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!game->renderer) {
    std::fprintf(stderr, "tamble: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  // The sound plays on the audio thread (an AudioWorklet); SDL's ScriptProcessor output, on the
  // page's main thread, only where there is no worklet.
  engine::AudioSystem::setDefaultDevice([]() -> std::unique_ptr<engine::AudioDevice> {
    std::string error;
    if (auto worklet = web::WebAudioDevice::open(engine::AudioSystem::kSampleRate, error)) return worklet;
    engine::DebugLog::info(error + ": the sound plays through a ScriptProcessor");
    auto device = backends::sdl::SdlAudioDevice::open(engine::AudioSystem::kSampleRate, error);
    if (!device) engine::DebugLog::warning(error + ": the game plays without sound");
    return device;
  });

  game->world = std::make_unique<engine::World>(std::make_unique<engine::SteadyClock>());
  engine::World& world = *game->world;
  game->host = std::make_shared<web::BrowserHost>([&world] { return world.time().realTime; });
  android::Runtime::setHost(game->host);
  game->ads = std::make_unique<backends::sdl::AdOverlay>();
  game->input = std::make_unique<backends::sdl::WindowInput>(world, game->ads.get());
  game->scene = std::make_unique<backends::sdl::SceneRenderer>(game->renderer);
  game->scene->addOverlay(
      [](backends::sdl::SceneRenderer& r, const backends::sdl::Viewport& vp) { game->ads->draw(r, vp); });
  game->scene->addOverlay([](backends::sdl::SceneRenderer& r, const backends::sdl::Viewport& vp) {
    if (!game->input->paused()) return;
    auto w = static_cast<float>(vp.w), h = static_cast<float>(vp.h);
    r.fillRect({0, 0, w, h}, {0, 0, 0, 0.55f});
    r.drawText("Paused", h / 14, {0, 0, w, h}, engine::ui::TextAlignment::MiddleCenter, {1, 1, 1, 1});
  });
  refreshView();
  world.addHook(engine::Stage::Render, present);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);

  try {
    backends::startWorld(world, opts);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tamble: %s\n", e.what());
    return 1;
  }
  // The browser calls frame() before each repaint; main returns and the page lives on.
  emscripten_set_main_loop(
      [] {
        try {
          frame();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "tamble: %s\n", e.what());
          emscripten_cancel_main_loop();
        }
      },
      0, 0);
  return 0;
}
