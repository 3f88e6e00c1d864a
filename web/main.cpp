// The game in a browser: the desktop backend's window, input, drawing and sound (SDL over the page's
// canvas, WebAudio and events), driven by the browser's frames instead of our own loop. The page
// (web/index.html, web/page.js) mounts the saves' folder from IndexedDB before this starts, unlocks
// the sound on the first tap, and turns the back gesture into the back key.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <memory>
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
#include "game/Runs.h"
#include "program/Registration.h"
#include "sdk/adservice/AdService.h"
#include "web/Platform.h"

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

// Events of the page since the last frame, as the desktop loop handles them; then the pause or
// resume they add up to.
void pump() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (game->input->handle(ev) == backends::sdl::WindowInput::Action::Resized) refreshView();
  }
  if (game->input->settle() != backends::sdl::WindowInput::Action::None)
    if (auto* audio = game->world->findService<engine::AudioSystem>())
      if (auto* card = dynamic_cast<backends::sdl::SdlAudioDevice*>(&audio->device()))
        card->setPaused(game->input->paused());
}

void frame() {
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
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  bool hidden = e->hidden != 0;
  if (hidden == game->hidden) return EM_FALSE;
  game->hidden = hidden;
  pushWindowEvent(hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN);
  pump();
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
  engine::AudioSystem::setDefaultDevice([]() -> std::unique_ptr<engine::AudioDevice> {
    std::string error;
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
