/*
 * Runs the game in a live window, or steps it to a chosen moment and saves one picture. Both ways
 * build a world, a phone host and a scene renderer with the ad overlay on top. In the window, each
 * pass of the loop handles the waiting events and then runs a world frame, whose Render hook draws
 * and presents; the screenshot draws once, after its last frame. Objects that refer to the world
 * or to the SDL renderer are declared after it, so they are destroyed first.
 */
#include "backends/sdl/Desktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "backends/headless/QuitSignals.h"
#include "backends/headless/Script.h"
#include "backends/sdl/AdOverlay.h"
#include "backends/sdl/DeviceHost.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/WindowInput.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/time/Clock.h"
#include "sdk/adservice/AdService.h"
#include "sdk/android/RecordingHost.h"

namespace backends {
namespace {

// The drawn surface (ARGB8888) as an RGBA texture, for the checked PNG writer.
std::shared_ptr<engine::Texture> screenshotTexture(SDL_Surface* surface) {
  // Rows are packed at width * 4 bytes here, while the surface's own lie pitch bytes apart, which
  // can be more, so each row's start is worked out separately.
  std::vector<uint8_t> rgba(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4);
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t p;
      std::memcpy(&p, row + static_cast<ptrdiff_t>(x) * 4, 4);
      uint8_t* o = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(surface->w) + static_cast<size_t>(x)) * 4];
      // Goes by the surface's format, not by byte order in memory: the value 0xFF102030 is stored
      // as 10, 20, 30, FF.
      SDL_GetRGBA(p, surface->format, &o[0], &o[1], &o[2], &o[3]);
    }
  }
  SDL_UnlockSurface(surface);
  return engine::Texture::fromPixels(surface->w, surface->h, std::move(rgba));
}

// Null without a script. The player is given the world, so callers declare it after the world and
// it is destroyed first.
std::unique_ptr<ScriptPlayer> loadScript(engine::World& world, const RunOptions& opts) {
  if (opts.script.empty()) return nullptr;
  return std::make_unique<ScriptPlayer>(world, loadScriptFile(opts.script), opts.click);
}

// The simulated phone's effects go to the desktop while the world lives; the recording host takes
// over again afterwards, so nothing keeps a reference to a dead world.
class HostScope {
 public:
  explicit HostScope(std::shared_ptr<sdl::DesktopHost> host) : host_(std::move(host)) {
    android::Runtime::setHost(host_);
  }
  ~HostScope() { android::Runtime::setHost(std::make_shared<android::RecordingHost>()); }
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;
  [[nodiscard]] sdl::DesktopHost& host() const { return *host_; }

 private:
  std::shared_ptr<sdl::DesktopHost> host_;
};

// What the window run changes for the process, put back however the run ends (an error in the scene
// data reaches the program as an exception).
struct WindowSession {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Read when the session is created, which therefore has to happen before setAutoClose changes
  // it.
  bool autoClose = adservice::autoClose();
  WindowSession() = default;
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;
  // Also runs on the early returns, where either pointer may be null. The renderer goes before its
  // window, and SDL itself last.
  ~WindowSession() {
    engine::AudioSystem::setDefaultDevice({});
    adservice::setAutoClose(autoClose);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

void drawPaused(sdl::SceneRenderer& r, const sdl::Viewport& vp) {
  auto w = static_cast<float>(vp.w), h = static_cast<float>(vp.h);
  r.fillRect({0, 0, w, h}, {0, 0, 0, 0.55f});
  r.drawText("Paused", h / 14, {0, 0, w, h}, engine::ui::TextAlignment::MiddleCenter, {1, 1, 1, 1});
}

int runWindow(const RunOptions& opts) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses the window also plays
  // Read while video starts up, so it must be set before SDL_Init.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::DebugLog::warning(std::string("No display (") + SDL_GetError() + "): running headless");
    return runHeadless(opts);
  }
  QuitSignals signals;  // after SDL's own, which it replaces: SIGHUP too ends the run cleanly
  // The first size fits the desktop: a laptop screen may be shorter than the design height.
  int w = kDesignWidth, h = kDesignHeight;
  SDL_Rect usable;
  // Shrinks both sides by one factor and leaves 60 pixels of height free: with 780 usable, k = 720
  // / 960 = 0.75 and the window opens at 405 x 720. The lower limits take over on very low
  // screens.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 100 && h > usable.h - 60) {
    float k = static_cast<float>(usable.h - 60) / static_cast<float>(h);
    w = std::max(180, static_cast<int>(static_cast<float>(w) * k));
    h = std::max(320, static_cast<int>(static_cast<float>(h) * k));
  }
  WindowSession session;
  session.window = SDL_CreateWindow("Tamble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Window* window = session.window;
  if (!window) {
    engine::DebugLog::warning(std::string("Cannot open a window (") + SDL_GetError() + "): running headless");
    return runHeadless(opts);
  }
  // A quarter of the design size each way, so the smallest window keeps the design's shape.
  SDL_SetWindowMinimumSize(window, 135, 240);
  session.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!session.renderer) {
    engine::DebugLog::warning(std::string("No accelerated renderer (") + SDL_GetError() + "): drawing in software");
    session.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  }
  SDL_Renderer* renderer = session.renderer;
  if (!renderer) {
    engine::DebugLog::warning(std::string("No renderer (") + SDL_GetError() + "): running headless");
    // Closed now, so no empty window stays up during the headless run; the cleared pointer keeps
    // the session from destroying it a second time.
    SDL_DestroyWindow(window);
    session.window = nullptr;
    return runHeadless(opts);
  }

  engine::AudioSystem::setDefaultDevice([]() -> std::unique_ptr<engine::AudioDevice> {
    std::string error;
    auto device = sdl::SdlAudioDevice::open(engine::AudioSystem::kSampleRate, error);
    if (!device) engine::DebugLog::warning(error + ": the game plays without sound");
    return device;
  });
  engine::Application::setPlatform("desktop");
  engine::Application::setUrlOpener(std::make_shared<engine::SystemUrlOpener>());
  // The player closes the test ads; an autoplayed run has no player, so they close by themselves.
  adservice::setAutoClose(opts.autoplay);

  {
    // An inner block, so that the scene frees its textures before the session destroys the SDL
    // renderer. The host's clock and the input refer to the world and must stay declared below it.
    engine::World world(std::make_unique<engine::SteadyClock>());
    HostScope host(std::make_shared<sdl::DesktopHost>(
        [&world] { return world.time().realTime; },
        [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }));
    sdl::AdOverlay ads;
    sdl::WindowInput input(world, &ads);
    sdl::SceneRenderer scene(renderer);
    scene.addOverlay([&ads](sdl::SceneRenderer& r, const sdl::Viewport& vp) { ads.draw(r, vp); });
    // Overlays run in the order they were added, so the pause veil also covers the ads.
    scene.addOverlay([&input](sdl::SceneRenderer& r, const sdl::Viewport& vp) {
      if (input.paused()) drawPaused(r, vp);
    });

    // On a high-density display the window's size and the renderer's output size differ, so the
    // view is given both. The game is told the size of the letterboxed viewport, not of the
    // window.
    auto refreshView = [&] {
      int ww = 0, wh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GetRendererOutputSize(renderer, &dw, &dh);
      input.setView(sdl::View(ww, wh, dw, dh, kDesignWidth, kDesignHeight));
      const sdl::Viewport& vp = input.view().viewport();
      engine::Screen::setSize(vp.w, vp.h);
    };
    refreshView();
    auto present = [&] {
      const sdl::Viewport& vp = input.view().viewport();
      scene.draw(world, vp);
      SDL_RenderPresent(renderer);
    };
    // World frames reach present through this hook, which is why the loop calls it directly only
    // while paused.
    engine::World::HookId hook = world.addHook(engine::Stage::Render, present);

    std::unique_ptr<ScriptPlayer> script = loadScript(world, opts);
    startWorld(world, opts);

    int refresh = 60;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) refresh = mode.refresh_rate;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const auto framePeriod = static_cast<Uint64>(static_cast<double>(frequency) / refresh);
    Uint64 last = SDL_GetPerformanceCounter();

    bool closing = false;
    auto dispatch = [&](const SDL_Event& ev) {
      switch (input.handle(ev)) {
        case sdl::WindowInput::Action::Quit:
          closing = true;
          break;
        case sdl::WindowInput::Action::Resized:
          refreshView();
          break;
        case sdl::WindowInput::Action::ToggleDebugLines:
          scene.showDebugLines = !scene.showDebugLines;
          engine::DebugLog::info(scene.showDebugLines ? "Debug lines shown" : "Debug lines hidden");
          break;
        default:
          break;
      }
    };
    while (!closing && !world.quitRequested() && !QuitSignals::received()) {
      // While paused, the wait of up to 100 ms keeps the loop from spinning: it repaints about ten
      // times a second, or sooner when an event arrives.
      SDL_Event ev;
      // In the background the game stands still, as a phone's would; the window still repaints.
      if (input.paused() && SDL_WaitEventTimeout(&ev, 100)) dispatch(ev);
      while (SDL_PollEvent(&ev)) dispatch(ev);
      // Asked once the queue is empty, so the sound card follows the pause state that the whole
      // batch of events left behind.
      if (input.settle() != sdl::WindowInput::Action::None)
        if (auto* audio = world.findService<engine::AudioSystem>())
          if (auto* card = dynamic_cast<sdl::SdlAudioDevice*>(&audio->device())) card->setPaused(input.paused());
      if (closing) break;
      // The event wait above paces this branch, so the frame delay below is skipped.
      if (input.paused()) {
        present();
        continue;
      }
      world.frame();
      if (opts.seconds > 0 && world.time().realTime >= opts.seconds) break;
      // Vsync paces the loop; where the driver ignores it, wait out the rest of the display's frame.
      Uint64 now = SDL_GetPerformanceCounter();
      // Frames within 1 ms of the period do not sleep. At 60 Hz a frame that took 5 ms waits 11
      // ms, the fraction being dropped. The test also guarantees that now - last is below
      // framePeriod, so the unsigned subtraction cannot wrap.
      if (now - last + frequency / 1000 < framePeriod)
        SDL_Delay(static_cast<Uint32>((framePeriod - (now - last)) * 1000 / frequency));
      // Read again after the delay, so that the sleep is not counted as part of the next frame.
      last = SDL_GetPerformanceCounter();
    }
    // The hook captures locals of this block and goes first, so nothing is drawn during the quit.
    // onEnd then sees a world that has quit but is still alive.
    world.removeHook(hook);
    world.sendQuit();
    if (opts.onEnd) opts.onEnd(world);
  }
  return 0;
}

}  // namespace

int takeScreenshot(const RunOptions& opts, int width, int height) {
  engine::Application::setPlatform("desktop");
  engine::Application::setUrlOpener(std::make_shared<engine::RecordingUrlOpener>());
  engine::World world;
  engine::Screen::setSize(width, height);
  HostScope host(std::make_shared<sdl::DesktopHost>([&world] { return world.time().realTime; }, nullptr));
  std::unique_ptr<ScriptPlayer> script = loadScript(world, opts);
  startWorld(world, opts);
  const double fps = opts.fps > 0 ? opts.fps : 60;
  // 2.5 seconds at 60 fps make 150 frames; a negative time makes none, and the picture shows the
  // world just as it started.
  const auto frames = std::lround(std::max(0.0, opts.screenshotAt) * fps);
  QuitSignals signals;
  // One frame per step, so a quit request or signal is noticed between frames; the picture is then
  // taken of the frame reached.
  for (long i = 0; i < frames && !world.quitRequested() && !QuitSignals::received(); ++i) world.runFrames(1, fps);

  // Owned, so that bad data met while drawing (thrown) frees them too.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surfaceOwner(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  SDL_Surface* surface = surfaceOwner.get();
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> rendererOwner(
      surface ? SDL_CreateSoftwareRenderer(surface) : nullptr, SDL_DestroyRenderer);
  // Declared after the surface it draws into, so it is also freed first if drawing throws.
  SDL_Renderer* renderer = rendererOwner.get();
  int code = 0;
  std::string writeError;
  if (!renderer) {
    engine::DebugLog::error(std::string("Screenshot: no software renderer: ") + SDL_GetError());
    code = 1;
  } else {
    {
      sdl::AdOverlay ads;
      sdl::SceneRenderer scene(renderer);
      scene.addOverlay([&ads](sdl::SceneRenderer& r, const sdl::Viewport& vp) { ads.draw(r, vp); });
      sdl::Viewport vp{0, 0, width, height};
      scene.draw(world, vp);
      // SDL queues drawing commands, and nothing is presented here: without the flush the surface
      // could be read before they have run.
      SDL_RenderFlush(renderer);
    }
    // A failed write ends the run with an error that is printed even with --quiet (it is thrown,
    // not logged): a screenshot that is not there must never look taken.
    try {
      screenshotTexture(surface)->savePng(opts.screenshot);
      engine::DebugLog::info("Screenshot at " + std::to_string(world.time().realTime) + " s written to " +
                             opts.screenshot);
    } catch (const std::exception& e) {
      // Kept until the world has quit and onEnd has run, then thrown below, so a failed write does
      // not skip the normal ending.
      writeError = std::string("screenshot: ") + e.what();
    }
    rendererOwner.reset();
  }
  surfaceOwner.reset();
  world.sendQuit();
  if (opts.onEnd) opts.onEnd(world);
  if (!writeError.empty()) throw std::runtime_error(writeError);
  return code;
}

int runDesktop(const RunOptions& opts) {
  if (!opts.screenshot.empty()) return takeScreenshot(opts);
  return runWindow(opts);
}

}  // namespace backends
