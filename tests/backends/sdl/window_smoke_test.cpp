// The real window under a virtual X server: the game starts in it, a player clicks the start button
// with the mouse, starts the week with Space and taps notes with the lane keys, all through SDL's event
// queue, switches to another window for a moment, then closes the window; the transcript shows the game
// heard all of it and saved on the way out.
// Starts its own Xvfb on a free display and skips only when Xvfb is not installed.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "backends/sdl/Desktop.h"
#include "backends/sdl/View.h"
#include "engine/app/Application.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/GameControllerTamble.h"
#include "game/NoteTamble.h"
#include "game/PauseMenuTamble.h"
#include "game/Runs.h"
#include "game/UIControllerTamble.h"
#include "tests/backends/sdl/GameRun.h"
#include "tests/support/World.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace tamble::testing {
namespace {

// An X server of our own, on the display number it picks itself; stopped (by its id) at the end.
class VirtualDisplay {
 public:
  static std::optional<std::string> findXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
      std::filesystem::path p = std::filesystem::path(dir) / "Xvfb";
      if (std::filesystem::exists(p)) return p.string();
    }
    return std::nullopt;
  }

  explicit VirtualDisplay(const std::string& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {xvfb.c_str(),  "-displayfd", fd.c_str(), "-screen", "0",
                          "720x1280x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its chatter is not ours
    if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid_ && poll(&p, 1, 10000) > 0) {  // the server writes its display number once it is ready
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  [[nodiscard]] const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// Puts a window event into SDL's queue, as the windowing system would.
void push(SDL_Event e) { SDL_PushEvent(&e); }

SDL_Window* gameWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// A world point as a point of the game's window.
engine::Vector2 windowPoint(engine::Vector3 world) {
  SDL_Window* w = gameWindow();
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetRendererOutputSize(SDL_GetRenderer(w), &dw, &dh);
  backends::sdl::View view(ww, wh, dw, dh, backends::kDesignWidth, backends::kDesignHeight);
  engine::Vector3 s = engine::Camera::main()->worldToScreen(world);
  return view.toWindow({s.x, s.y});
}

void click(engine::Vector2 at) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(gameWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    push(e);
  }
}

SDL_Event windowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  e.window.windowID = SDL_GetWindowID(gameWindow());
  return e;
}

void tapKey(SDL_Scancode code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(gameWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    push(e);
  }
}

class WindowSmokeTest : public WorldTest {
 protected:
  WindowSmokeTest() {
    forgetGameState();
    engine::Transcript::setSink([this](const engine::Json& j) { transcript.push_back(j); });
  }
  ~WindowSmokeTest() override {
    engine::Transcript::setSink(nullptr);
    forgetGameState();
  }
  [[nodiscard]] size_t count(std::string_view event, std::string_view key = {}, std::string_view value = {}) const {
    size_t n = 0;
    for (const auto& l : transcript)
      if (l.value("event", "") == event && (key.empty() || l.value(std::string(key), "") == value)) ++n;
    return n;
  }
  std::vector<engine::Json> transcript;
};

TEST_F(WindowSmokeTest, APlayerStartsAWeekTapsNotesAndClosesTheWindow) {
  auto xvfb = VirtualDisplay::findXvfb();
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the window is not tried";
  VirtualDisplay x(*xvfb);
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // CI machines have no sound card

  // The player: what a person at the window would do, as SDL events.
  struct Player {
    bool clickedStart = false, pressedSpace = false, closed = false;
    double tapShownAt = -1, nextStartClick = 0.5;
    bool lostFocus = false, checkedFreeze = false, frozeWhileAway = false;
    bool resized = false, letterboxed = false, clickedLane = false;
    int arrows = 0;
    bool resumed = false, escaped = false, resumedAgain = false;
    float drift = 0;  // how far any note moved while the pause menu or its countdown showed
    std::vector<std::pair<engine::Ref<engine::SceneObject>, float>> heldAt;
    int laneClicked = -1;
    uint64_t awayAtFrame = 0;
    double awayAt = 0;
    std::vector<engine::Ref<engine::SceneObject>> tapped;
    double quitAt = 17.0;
  } player;
  backends::RunOptions opts;
  opts.scene = "scenes/MHome.json";
  opts.seconds = 30;  // a safety net: the player closes the window long before
  opts.onStart = [&player](engine::World& world) {
    world.addHook(engine::Stage::FrameStart, [&player, &world] {
      double t = world.time().realTime;
      if (!gameWindow() || !GameControllerTamble::Instance.alive()) return;
      GameControllerTamble& game = *GameControllerTamble::Instance;
      // (Again every half second until the in-game screen shows: a busy machine may take a while to
      // start, and a click in the very frame the home screen first shows may come before its layout.)
      if (!player.clickedStart && t > player.nextStartClick) {
        player.nextStartClick = t + 0.5;
        engine::SceneObject* start = nullptr;
        world.forEachLoaded([&](engine::SceneObject& o) {
          if (o.name() == "Start Button" && o.activeInScene()) start = &o;
        });
        if (start) click(windowPoint(start->transform().position()));
      }
      if (!player.clickedStart && UIControllerTamble::Instance.alive() &&
          UIControllerTamble::Instance->inGameScreen->activeInScene())
        player.clickedStart = true;
      // The player drags the window wide: the picture keeps its shape between bars, and the engine's
      // screen is the picture.
      if (player.clickedStart && !player.resized && t > 0.8) {
        player.resized = true;
        SDL_SetWindowSize(gameWindow(), 900, 600);
      }
      if (player.resized && !player.letterboxed) {
        int dw = 0, dh = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(gameWindow()), &dw, &dh);
        backends::sdl::Viewport vp = backends::sdl::letterbox(dw, dh, backends::kDesignWidth, backends::kDesignHeight);
        player.letterboxed = dw == 900 && engine::Screen::width() == vp.w && engine::Screen::height() == vp.h;
      }
      // (A moment after the tap-to-play panel shows: on a busy machine the click may come late.)
      if (player.tapShownAt < 0 && UIControllerTamble::Instance.alive() &&
          UIControllerTamble::Instance->tapToPlayPanel->activeInScene())
        player.tapShownAt = t;
      if (player.clickedStart && !player.pressedSpace && player.tapShownAt >= 0 &&
          t > std::max(1.2, player.tapShownAt + 0.3)) {
        player.pressedSpace = true;
        tapKey(SDL_SCANCODE_SPACE);
      }
      // The player switches to another window for a moment (the focus comes back from SDL's timer
      // thread: while the game is in the background, its frames and so this hook stand still).
      // (Once the week runs: on a busy machine Space may still wait in the queue at 2 s.)
      if (player.pressedSpace && !player.lostFocus && t > 2.0 &&
          game.gameState == GameControllerTamble::GameState::PLAYING) {
        player.lostFocus = true;
        player.awayAt = t;
        player.awayAtFrame = world.time().frameCount;
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        SDL_AddTimer(
            400,
            [](Uint32, void*) -> Uint32 {
              push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
              return 0;
            },
            nullptr);
      }
      if (player.lostFocus && !player.checkedFreeze && t > player.awayAt + 0.3) {
        player.checkedFreeze = true;
        player.frozeWhileAway = world.time().frameCount - player.awayAtFrame <= 3;
      }
      // Back in the game, the pause menu waits: the player walks the focus with an arrow and presses
      // Enter on Resume; later Escape opens the menu again and Enter resumes from it.
      PauseMenuTamble* menu = PauseMenuTamble::Instance.get();
      if (menu && menu->isOpen()) {
        if (player.heldAt.empty())
          for (engine::Transform* c : game.noteParent->children())
            player.heldAt.emplace_back(c->sceneObject(), c->position().y);
        for (auto& [note, y] : player.heldAt)
          if (note.alive()) player.drift = std::max(player.drift, std::abs(note->transform().position().y - y));
      } else {
        player.heldAt.clear();
      }
      // The first arrow shows the focus on Resume, the second moves it to Restart, the third back.
      if (player.lostFocus && player.arrows < 2 && t > player.awayAt + 1.0 + 0.15 * player.arrows) {
        ++player.arrows;
        tapKey(SDL_SCANCODE_DOWN);
      }
      if (player.arrows == 2 && !player.resumed && t > player.awayAt + 1.5) {
        player.resumed = true;
        tapKey(SDL_SCANCODE_UP);
        tapKey(SDL_SCANCODE_RETURN);
      }
      if (player.resumed && !player.escaped && t > player.awayAt + 6 && menu && !menu->isOpen()) {
        player.escaped = true;
        tapKey(SDL_SCANCODE_ESCAPE);
      }
      if (player.escaped && !player.resumedAgain && t > player.awayAt + 6.7) {
        player.resumedAgain = true;
        tapKey(SDL_SCANCODE_SPACE);
      }
      if (menu && menu->isOpen()) return;
      // D F J K are the left, down, up and right lanes.
      const SDL_Scancode keys[] = {SDL_SCANCODE_D, SDL_SCANCODE_J, SDL_SCANCODE_F, SDL_SCANCODE_K};
      engine::SceneObject* checks[] = {game.checkLeft.get(), game.checkUp.get(), game.checkDown.get(),
                                       game.checkRight.get()};
      for (engine::Transform* child : game.noteParent->children()) {
        auto* note = child->sceneObject().get<NoteTamble>();
        if (!note) continue;
        auto lane = static_cast<size_t>(note->typeNote);
        float dy = child->position().y - checks[lane]->transform().position().y;
        bool done = std::any_of(player.tapped.begin(), player.tapped.end(),
                                [&](const auto& r) { return r.get() == &child->sceneObject(); });
        // Anywhere from the middle ray to the upper one: the window has no gap, so a stalled frame on a
        // busy machine that carries the note past the middle still leaves it passable.
        bool onRay = dy > -0.8f && dy < 2.4f;
        if (!done && onRay) {
          player.tapped.emplace_back(child->sceneObject());
          // The first note is tapped with the mouse on its lane button, in the letterboxed window.
          if (!player.clickedLane && player.letterboxed) {
            player.clickedLane = true;
            player.laneClicked = static_cast<int>(lane);
            engine::SceneObject* buttons[] = {&*UIControllerTamble::Instance->left, &*UIControllerTamble::Instance->up,
                                              &*UIControllerTamble::Instance->down,
                                              &*UIControllerTamble::Instance->right};
            click(windowPoint(buttons[lane]->transform().position()));
          } else {
            tapKey(keys[lane]);
          }
        }
      }
      if (!player.closed && t > player.quitAt) {
        player.closed = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
      }
    });
  };
  int code = backends::runDesktop(opts);
  unsetenv("DISPLAY");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(engine::Application::platform(), "desktop") << "the window ran, not the headless fallback";
  EXPECT_TRUE(player.clickedStart && player.pressedSpace && player.closed);
  EXPECT_TRUE(player.letterboxed) << "the wide window's picture is not its design shape";
  ASSERT_TRUE(player.clickedLane);
  const engine::Json* firstPass = nullptr;
  for (const auto& l : transcript)
    if (!firstPass && l.value("event", "") == "pass") firstPass = &l;
  ASSERT_NE(firstPass, nullptr);
  EXPECT_EQ(firstPass->value("lane", -1), player.laneClicked) << "the mouse click on the lane button passed its note";
  EXPECT_EQ(count("pause"), 1u) << "losing the focus is the application's pause";
  EXPECT_EQ(count("resume"), 1u);
  EXPECT_TRUE(player.checkedFreeze && player.frozeWhileAway) << "the game stands still in the background";
  EXPECT_TRUE(player.resumedAgain);
  EXPECT_EQ(count("pause_menu", "reason", "focus"), 1u) << "losing the focus opens the pause menu";
  EXPECT_EQ(count("pause_menu", "reason", "key"), 1u) << "Escape during play opens the pause menu";
  EXPECT_EQ(count("countdown"), 6u) << "each resume counts 3, 2, 1";
  EXPECT_EQ(count("resumed"), 2u) << "Enter and Space pressed Resume";
  EXPECT_EQ(count("pause_menu", "reason", "restart") + count("pause_menu", "reason", "home"), 0u)
      << "the arrows moved the focus but pressed nothing";
  EXPECT_LT(player.drift, 1e-4f) << "no note moves while the menu or the countdown shows";

  EXPECT_EQ(count("screen", "name", "In Game Screen"), 1u) << "the mouse click reached the start button";
  EXPECT_EQ(count("week_begun"), 1u) << "Space reached the tap-to-play panel";
  EXPECT_GE(player.tapped.size(), 2u);
  EXPECT_GE(count("pass"), player.tapped.size() - 1) << "the lane keys passed the notes they were pressed for";
  EXPECT_GE(count("vibrate"), 1u) << "passes vibrate through the desktop's phone";
  EXPECT_EQ(count("miss"), 0u);
  EXPECT_GE(count("save", "on", "OnQuit"), 1u) << "closing the window is the quit event: the records are saved";
}

}  // namespace
}  // namespace tamble::testing
