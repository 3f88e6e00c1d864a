// The window's events as the engine sees them: pointers through the letterbox, touches with their own
// ids, the game's keys, pause, resume and quit; and the test ads taking the taps they cover.
#include <gtest/gtest.h>

#include "backends/sdl/AdOverlay.h"
#include "backends/sdl/WindowInput.h"
#include "engine/core/Transcript.h"
#include "sdk/adservice/AdService.h"
#include "tests/backends/sdl/Target.h"

namespace tamble::testing {
namespace {

using backends::sdl::WindowInput;
using engine::Key;
using PK = engine::PointerEvent::Kind;

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event key(Uint32 type, SDL_Scancode code, int repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}
SDL_Event window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// Counts the application events that reach components.
class PauseProbe : public engine::Behaviour {
 public:
  std::vector<bool> pauses;
  int quits = 0;

 protected:
  void onAppPause(bool paused) override { pauses.push_back(paused); }
  void onAppQuit() override { ++quits; }
};

class WindowInputTest : public WorldTest {
 protected:
  WindowInputTest() : input(*world, &ads) {
    // A 600 x 600 point window on a 2x screen: the 9:16 viewport is 675 x 1200 pixels, 262 in from the left.
    input.setView(backends::sdl::View(600, 600, 1200, 1200, 540, 960));
  }
  /// The pointer events the world applied in its next frame.
  std::vector<engine::PointerEvent> pointers() {
    frames(1);
    return world->input().pointerEvents();
  }
  backends::sdl::AdOverlay ads;
  WindowInput input;
};

TEST(KeyFor, TheGamesKeysByTheirPlaceOnTheKeyboard) {
  struct Case {
    SDL_Scancode code;
    Key key;
  } cases[] = {{SDL_SCANCODE_D, Key::D},
               {SDL_SCANCODE_F, Key::F},
               {SDL_SCANCODE_J, Key::J},
               {SDL_SCANCODE_K, Key::K},
               {SDL_SCANCODE_LEFT, Key::Left},
               {SDL_SCANCODE_UP, Key::Up},
               {SDL_SCANCODE_DOWN, Key::Down},
               {SDL_SCANCODE_RIGHT, Key::Right},
               {SDL_SCANCODE_SPACE, Key::Space},
               {SDL_SCANCODE_RETURN, Key::Enter},
               {SDL_SCANCODE_KP_ENTER, Key::Enter},
               {SDL_SCANCODE_F1, Key::F1},
               {SDL_SCANCODE_ESCAPE, Key::Escape},
               {SDL_SCANCODE_A, Key::None},
               {SDL_SCANCODE_LSHIFT, Key::None}};
  for (const Case& c : cases) EXPECT_EQ(backends::sdl::keyFor(c.code), c.key) << SDL_GetScancodeName(c.code);
}

TEST_F(WindowInputTest, MouseButtonsBecomePointerZeroInScreenPixels) {
  const auto& vp = input.view().viewport();
  ASSERT_EQ(vp.w, 675);
  ASSERT_EQ(vp.x, 262);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 600));  // bottom edge, window point 300 = pixel 600
  input.handle(mouse(SDL_MOUSEBUTTONUP, 300, 0));
  auto p = pointers();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, PK::Press);
  EXPECT_EQ(p[0].pointer, 0);
  EXPECT_FLOAT_EQ(p[0].position.x, 600 - 262);
  EXPECT_FLOAT_EQ(p[0].position.y, 0);
  EXPECT_EQ(p[1].kind, PK::Release);
  EXPECT_FLOAT_EQ(p[1].position.y, 1200);
}

TEST_F(WindowInputTest, TouchesHaveTheirOwnIdsAndTheirMouseCopiesAreDropped) {
  input.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
  input.handle(finger(SDL_FINGERDOWN, 12, 0.5f, 1.0f));
  input.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  input.handle(finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f));  // takes the freed slot
  input.handle(finger(SDL_FINGERUP, 555, 0.5f, 0.5f));   // never pressed: ignored
  auto p = pointers();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].pointer, 1);
  EXPECT_EQ(p[1].pointer, 2);
  EXPECT_FLOAT_EQ(p[1].position.y, 0);
  EXPECT_EQ(p[2].pointer, 1);
  EXPECT_EQ(p[2].kind, PK::Release);
  EXPECT_EQ(p[3].pointer, 1);
  EXPECT_EQ(p[3].kind, PK::Press);
  EXPECT_NEAR(p[3].position.x, 675.0 / 2, 0.5);
}

TEST_F(WindowInputTest, KeysArePressedOnceAndF1AsksForTheDebugLines) {
  EXPECT_EQ(input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_J)), WindowInput::Action::None);
  input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_J, 1));  // auto-repeat of a held key
  input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_Q));     // not a game key
  EXPECT_EQ(input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_F1)), WindowInput::Action::ToggleDebugLines);
  frames(1);
  const auto& keys = world->input().keyEvents();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, Key::J);
  EXPECT_TRUE(world->input().keyPressed(Key::J));
  input.handle(key(SDL_KEYUP, SDL_SCANCODE_J));
  frames(1);
  EXPECT_FALSE(world->input().key(Key::J));
}

TEST_F(WindowInputTest, FocusAndMinimisingPauseOnceAndClosingQuits) {
  auto& probe = world->make("Probe").add<PauseProbe>();
  using A = WindowInput::Action;
  // A batch of events, then what it meant for the application.
  auto batch = [&](std::initializer_list<SDL_WindowEventID> ids) {
    for (auto id : ids) EXPECT_EQ(input.handle(window(id)), A::None);
    return input.settle();
  };
  EXPECT_EQ(batch({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}), A::None) << "a flicker";
  EXPECT_EQ(batch({SDL_WINDOWEVENT_FOCUS_LOST}), A::Paused);
  EXPECT_EQ(batch({SDL_WINDOWEVENT_MINIMIZED}), A::None);     // already in the background
  EXPECT_EQ(batch({SDL_WINDOWEVENT_FOCUS_GAINED}), A::None);  // still minimised
  EXPECT_TRUE(input.paused());
  EXPECT_EQ(batch({SDL_WINDOWEVENT_RESTORED}), A::Resumed);
  EXPECT_FALSE(input.paused());
  EXPECT_EQ(batch({SDL_WINDOWEVENT_HIDDEN}), A::Paused);
  EXPECT_EQ(batch({SDL_WINDOWEVENT_SHOWN}), A::Resumed);
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(input.handle(window(SDL_WINDOWEVENT_SIZE_CHANGED)), A::Resized);
  EXPECT_EQ(input.handle(window(SDL_WINDOWEVENT_CLOSE)), A::Quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(input.handle(quit), A::Quit);
  EXPECT_EQ(probe.quits, 0) << "the window loop sends the quit, once";
}

class AdInputTest : public WindowInputTest {
 protected:
  AdInputTest() {
    adservice::resetForTests();
    adservice::setAutoClose(false);
  }
  ~AdInputTest() override { adservice::resetForTests(); }
  adservice::AdService& service() { return adservice::AdService::get(); }
  /// A window point at the centre of an overlay rectangle (viewport pixels from the top left).
  std::pair<int, int> windowPoint(const SDL_FRect& r) {
    const auto& vp = input.view().viewport();
    return {static_cast<int>((static_cast<float>(vp.x) + r.x + r.w / 2) / 2),
            static_cast<int>((static_cast<float>(vp.y) + r.y + r.h / 2) / 2)};
  }
};

TEST_F(AdInputTest, AFullScreenAdTakesEveryTapUntilItsCloseButtonIsClicked) {
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 300));  // the game sees this press ...
  bool closed = false;
  adservice::AdService::Presentation p;
  p.unit = {adservice::Network::AdMob, adservice::Kind::Interstitial, "unit-1"};
  p.onClosed = [&](bool) { closed = true; };
  ASSERT_TRUE(service().present(std::move(p)));
  auto layout = backends::sdl::AdOverlay::layout(service(), input.view().viewport());
  ASSERT_TRUE(layout.fullScreen);
  input.handle(mouse(SDL_MOUSEBUTTONUP, 300, 300));  // ... and its release, away from every button
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 300));
  input.handle(mouse(SDL_MOUSEBUTTONUP, 300, 300));
  input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  // The overlay keeps the taps, and the engine, blocked while the ad is up, hears nothing at all:
  // the press begun before the ad is forgotten rather than released somewhere.
  auto p1 = pointers();
  EXPECT_TRUE(p1.empty());
  EXPECT_TRUE(world->input().blocked());
  EXPECT_TRUE(world->input().keyEvents().empty());

  auto [cx, cy] = windowPoint(layout.close);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, cx, cy));
  input.handle(mouse(SDL_MOUSEBUTTONUP, cx, cy));
  frames(2);  // the closed event reaches the game at the start of a later frame
  EXPECT_FALSE(service().fullScreen().has_value());
  EXPECT_TRUE(closed);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 300));  // the game gets its taps again
  EXPECT_EQ(pointers().size(), 1u);
}

TEST_F(AdInputTest, EscapeClosesAFullScreenAdAndPressingOffTheButtonDoesNot) {
  adservice::AdService::Presentation p;
  p.unit = {adservice::Network::Placement, adservice::Kind::Rewarded, "rewardedVideo"};
  p.video = p.rewarded = true;
  ASSERT_TRUE(service().present(std::move(p)));
  auto layout = backends::sdl::AdOverlay::layout(service(), input.view().viewport());
  auto [cx, cy] = windowPoint(layout.close);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 300));
  input.handle(mouse(SDL_MOUSEBUTTONUP, cx, cy));  // released on the button, pressed elsewhere
  EXPECT_TRUE(service().fullScreen().has_value());
  input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(service().fullScreen().has_value());
}

TEST_F(AdInputTest, ClickingABannerVisitsItsPageAndTheGameDoesNotSeeTheTap) {
  bool closed = false;
  auto ticket = service().addBanner({adservice::Network::AdMob, adservice::Kind::Banner, "banner-1"},
                                    adservice::Position::BottomCenter, {320, 50, false}, true, [&] { closed = true; });
  service().setBannerLoaded(ticket);
  auto layout = backends::sdl::AdOverlay::layout(service(), input.view().viewport());
  ASSERT_EQ(layout.banners.size(), 1u);
  const SDL_FRect& r = layout.banners[0].rect;
  const auto& vp = input.view().viewport();
  EXPECT_NEAR(r.y + r.h, vp.h, 0.5);  // at the bottom
  EXPECT_NEAR(r.w, 320.0 * vp.w / 360, 0.5);
  auto [bx, by] = windowPoint(r);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, bx, by));
  input.handle(mouse(SDL_MOUSEBUTTONUP, bx, by));
  EXPECT_TRUE(pointers().empty());
  frames(2);
  EXPECT_TRUE(closed);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, bx, 10));  // above the banner: the game's
  EXPECT_EQ(pointers().size(), 1u);
}

}  // namespace
}  // namespace tamble::testing
