// Screenshots of the game on the simulated clock, drawn by the software renderer as a machine without a
// display draws them: the home screen, a week with notes in flight, the next-week panel and the end
// screen. Each checks pixels that must hold, worked out from the world and the run's transcript, not
// from stored pictures: a button's colour at its place, a note where the transcript puts it, the week
// label drawn. Set TAMBLE_TEST_SHOTS to a folder to keep the pictures.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "backends/sdl/AdOverlay.h"
#include "backends/sdl/Desktop.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/AutoplayTamble.h"
#include "game/GameControllerTamble.h"
#include "game/NoteTamble.h"
#include "game/Runs.h"
#include "sdk/adservice/AdService.h"
#include "tests/backends/sdl/GameRun.h"
#include "tests/backends/sdl/Target.h"

namespace tamble::testing {
namespace {

constexpr int kW = backends::kDesignWidth, kH = backends::kDesignHeight;

struct Box {
  std::string what;
  int x0, y0, x1, y1;  // picture pixels, inclusive
  Rgb ink;
};

struct Probe {
  std::string what;
  int x = 0, y = 0;  // picture pixels from the top left
  Rgb want;
  int tolerance = 10;
};

engine::SceneObject* findActive(engine::World& world, std::string_view name) {
  engine::SceneObject* found = nullptr;
  world.forEachLoaded([&](engine::SceneObject& o) {
    if (!found && o.activeInScene() && o.name() == name) found = &o;
  });
  return found;
}

// A world point as a pixel of the picture.
std::pair<int, int> pixel(engine::Vector3 world) {
  engine::Vector3 s = engine::Camera::main()->worldToScreen(world);
  return {static_cast<int>(std::floor(s.x)), kH - 1 - static_cast<int>(std::floor(s.y))};
}

// A texel near (u, v) (v from the bottom) inside a patch of one opaque colour, so that the picture's
// pixel there does not depend on filtering; its coordinates and colour.
struct Texel {
  float u, v;
  Rgb rgb;
};
std::optional<Texel> solidTexel(const engine::Texture& t, float u, float v, int radius = 3) {
  const int w = t.width(), h = t.height();
  const int cx = static_cast<int>(u * static_cast<float>(w)), cy = static_cast<int>((1 - v) * static_cast<float>(h));
  auto solid = [&](int x, int y) {
    engine::Color c = t.pixel(x, y);
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        engine::Color n = t.pixel(x + dx, y + dy);
        if (n.a < 1 || std::abs(n.r - c.r) > 0.01f || std::abs(n.g - c.g) > 0.01f || std::abs(n.b - c.b) > 0.01f)
          return false;
      }
    return true;
  };
  for (int d = 0; d < std::max(w, h); ++d)
    for (int y = cy - d; y <= cy + d; ++y)
      for (int x = cx - d; x <= cx + d; ++x) {
        if (std::max(std::abs(x - cx), std::abs(y - cy)) != d || !solid(x, y)) continue;
        return Texel{(static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                     1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(h), rgbOf(t.pixel(x, y))};
      }
  return std::nullopt;
}

Rgb times(Rgb a, engine::Color c) {
  return {static_cast<int>(std::lround(a.r * c.r)), static_cast<int>(std::lround(a.g * c.g)),
          static_cast<int>(std::lround(a.b * c.b))};
}

class ScreenshotTest : public WorldTest {
 protected:
  ScreenshotTest() {
    forgetGameState();
    engine::Transcript::setSink([this](const engine::Json& j) { transcript.push_back(j); });
  }
  ~ScreenshotTest() override {
    engine::Transcript::setSink(nullptr);
    forgetGameState();
    if (picture) SDL_FreeSurface(picture);
  }

  /// Takes the screenshot at `at` seconds; `inspect` runs on the world as it was drawn.
  void shoot(const std::string& name, double at, const std::string& script, std::function<void(engine::World&)> inspect,
             bool autoplay = false) {
    backends::RunOptions opts;
    opts.scene = startScene;
    opts.click = clickButton;
    opts.screenshotAt = at;
    const char* keep = std::getenv("TAMBLE_TEST_SHOTS");
    opts.screenshot = ((keep && *keep) ? std::filesystem::path(keep) : dataDir.path()) / (name + ".png");
    std::filesystem::path scriptFile = dataDir.path() / (name + ".script");
    std::ofstream(scriptFile) << script;
    opts.script = scriptFile.string();
    if (autoplay)
      opts.onStart = [](engine::World& w) {
        AutoplayTamble& bot = attachAutoplay(w, 1.0);
        bot.reactionSeconds = 1e6;  // the script presses the screens' buttons, the bot plays the lanes
      };
    opts.onEnd = [&](engine::World& w) { inspect(w); };
    ASSERT_EQ(backends::takeScreenshot(opts), 0);
    if (picture) SDL_FreeSurface(picture);  // a test may take several pictures
    picture = IMG_Load(opts.screenshot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    ASSERT_EQ(picture->w, kW);
    ASSERT_EQ(picture->h, kH);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(picture);
    picture = argb;
  }

  /// Where an image's solid texel near (u, v) of its rectangle is drawn, and its colour there.
  void probeImage(engine::World& w, std::string_view object, float u, float v) {
    engine::SceneObject* o = findActive(w, object);
    ASSERT_NE(o, nullptr) << object << " is not shown";
    auto* img = o->get<engine::ui::Image>();
    ASSERT_TRUE(img && img->sprite);
    auto t = solidTexel(*img->sprite->texture, u, v);
    ASSERT_TRUE(t) << object << ": no solid patch in its sprite";
    engine::Vector3 c[4];
    img->worldCorners(c);
    engine::Vector3 p = c[0] + (c[1] - c[0]) * t->u + (c[3] - c[0]) * t->v;
    auto [x, y] = pixel(p);
    ASSERT_EQ(img->drawColor().a, 1) << "probes read opaque images";
    probes.push_back({std::string(object), x, y, times(t->rgb, img->drawColor())});
  }

  /// Where a world sprite's solid texel near (u, v) of its picture is drawn, and its colour there.
  void probeSprite(engine::World& w, std::string_view object, float u, float v) {
    engine::SceneObject* o = findActive(w, object);
    ASSERT_NE(o, nullptr) << object << " is not shown";
    auto* r = o->get<engine::SpriteRenderer>();
    ASSERT_TRUE(r && r->sprite);
    auto t = solidTexel(*r->sprite->texture, u, v);
    ASSERT_TRUE(t) << object << ": no solid patch in its sprite";
    const engine::Vector2 size = r->worldSize();
    const engine::Vector3 c = o->transform().position();
    auto [x, y] = pixel({c.x + (t->u - 0.5f) * size.x, c.y + (t->v - 0.5f) * size.y, 0});
    probes.push_back({std::string(object), x, y, times(t->rgb, r->color)});
  }

  /// Records the pixel rectangle of the text on `object` and its colour, to count its pixels later.
  void boxText(engine::World& w, std::string_view object) {
    engine::SceneObject* o = findActive(w, object);
    ASSERT_NE(o, nullptr) << object << " is not shown";
    auto* t = o->get<engine::ui::Text>();
    ASSERT_NE(t, nullptr);
    engine::Vector3 c[4];
    t->worldCorners(c);
    auto [x0, y1] = pixel(c[0]);
    auto [x1, y0] = pixel(c[2]);
    boxes.push_back({std::string(object), x0, y0, x1, y1, rgbOf(t->drawColor())});
  }
  /// Pixels of the box's colour in it.
  int inked(const Box& b) const {
    int n = 0;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) n += pixelOf(picture, x, y).near(b.ink, 40) ? 1 : 0;
    return n;
  }

  /// Every probe holds, and every text box shows at least `minInk` pixels of its text's colour.
  void checkPicture(int minInk = 30) {
    ASSERT_FALSE(probes.empty());
    for (const Box& b : boxes) EXPECT_GE(inked(b), minInk) << b.what << " is not drawn";
    for (const Probe& p : probes) {
      Rgb got = pixelOf(picture, p.x, p.y);
      EXPECT_TRUE(got.near(p.want, p.tolerance))
          << p.what << " at (" << p.x << ", " << p.y << "): " << got << ", want " << p.want;
    }
  }

  std::vector<const engine::Json*> events(std::string_view name) const {
    std::vector<const engine::Json*> out;
    for (const auto& l : transcript)
      if (l.value("event", "") == name) out.push_back(&l);
    return out;
  }

  std::string startScene = "scenes/MHome.json";  // empty: the launch, from the loader
  std::vector<engine::Json> transcript;
  std::vector<Probe> probes;
  std::vector<Box> boxes;
  SDL_Surface* picture = nullptr;
};

const char* kStartAndPlay =
    "0.5 click Start Button\n"
    "1.0 click Tap To Play\n";

TEST_F(ScreenshotTest, HomeScreen) {
  shoot("home", 1.0, "", [&](engine::World& w) {
    probeImage(w, "Start Button", 0.12f, 0.7f);
    boxText(w, "Title");
    boxText(w, "Start Button Label");
  });
  checkPicture();
}

TEST_F(ScreenshotTest, AWeekInPlayWithNotesInFlight) {
  // The third note in flight, a little below its check point.
  const double at = 5.2;
  int notesChecked = 0;
  shoot("week", at, kStartAndPlay, [&](engine::World& w) {
    // The lanes' looks are drawn in the world, under the notes (the note probes below show a note
    // standing on its receptor drawn over it); the buttons are the tap targets.
    auto& g = *GameControllerTamble::Instance;
    for (int lane = 0; lane < kLaneCount; ++lane) {
      const float checkY = g.checkPoint(static_cast<TypeNote>(lane))->transform().position().y;
      bool covered = false;
      for (engine::Transform* t : g.noteParent->children())
        if (auto* n = t->sceneObject().get<NoteTamble>())
          covered = covered || (static_cast<int>(n->typeNote) == lane && std::abs(t->position().y - checkY) < 2.1f);
      if (!covered) probeSprite(w, std::string(laneName(static_cast<TypeNote>(lane))) + " Receptor", 0.5f, 0.9f);
    }
    boxText(w, "Week Text");
    auto& game = *GameControllerTamble::Instance;
    const Week& week = game.listWeeks.at(0);
    const float y0 = game.noteParent->position().y, y1 = game.borderTop->position().y;
    const float speed = (y1 - y0) / week.durationNote;
    const float frameMove = speed / 60;
    engine::SceneObject* checks[] = {game.checkLeft.get(), game.checkUp.get(), game.checkDown.get(),
                                     game.checkRight.get()};
    std::vector<NoteTamble*> live;
    for (engine::Transform* t : game.noteParent->children())
      if (auto* n = t->sceneObject().get<NoteTamble>()) live.push_back(n);
    auto spawns = events("spawn");
    ASSERT_GE(spawns.size(), 3u) << "notes spawn every " << week.timeNextNote
                                 << " s from the count-in after the tap at 1 s";
    for (const engine::Json* s : spawns) {
      // Where the transcript puts the note: its lane's check point across, risen since its spawn. A note
      // spawned by the tap moves in that frame already, one spawned by the spawner's wait from the next
      // one: the probe sits between the two heights and reads a patch of the sprite that covers both.
      int lane = s->at("lane").get<int>();
      double since = at - s->at("t").get<double>();
      if (since > week.durationNote) continue;  // risen to the end line and gone
      float midY = y0 + static_cast<float>(since) * speed + frameMove / 2;
      engine::Vector3 want{checks[lane]->transform().position().x, midY, 0};
      NoteTamble* note = nullptr;
      for (NoteTamble* n : live)
        if (static_cast<int>(n->typeNote) == lane && std::abs(n->transform().position().y - want.y) < 0.6f * frameMove)
          note = n;
      ASSERT_NE(note, nullptr) << "no note of lane " << lane << " near y " << want.y;
      auto* r = note->sceneObject().get<engine::SpriteRenderer>();
      const float texelsPerUnit = r->sprite->pixelsPerUnit;
      auto t =
          solidTexel(*r->sprite->texture, 0.5f, 0.5f, static_cast<int>(std::ceil(frameMove * texelsPerUnit / 2)) + 1);
      ASSERT_TRUE(t);
      engine::Vector2 size = r->worldSize();
      engine::Vector3 p{want.x + (t->u - 0.5f) * size.x, want.y + (t->v - 0.5f) * size.y, 0};
      auto [x, y] = pixel(p);
      if (y < 0 || y >= kH) continue;  // not yet risen into view
      probes.push_back({"note of lane " + std::to_string(lane), x, y, times(t->rgb, r->color), 12});
      ++notesChecked;
    }
  });
  EXPECT_GE(notesChecked, 1);
  checkPicture();
}

// The desktop has no vibrator: a pass's vibration shows as a short flash of its lane, and the
// picture itself stays where it is (the lanes' receptors at their places).
TEST_F(ScreenshotTest, APassFlashesItsLaneAndThePictureStaysStill) {
  shoot(
      "lane-flash", 2.86, kStartAndPlay,
      [&](engine::World& w) {
        auto passes = events("pass");
        ASSERT_EQ(passes.size(), 1u) << "the bot passed the first note";
        const int lane = passes[0]->at("lane").get<int>();
        const char* names[] = {"Left", "Up", "Down", "Right"};
        for (int i = 0; i < kLaneCount; ++i) {
          const std::string flash = std::string(names[i]) + " Flash";
          EXPECT_EQ(findActive(w, flash) != nullptr, i == lane) << flash;
          if (i != lane) probeSprite(w, std::string(names[i]) + " Receptor", 0.5f, 0.9f);
        }
      },
      /*autoplay=*/true);
  checkPicture();
}

// Home from the pause menu goes by the background road: the loading panel shows while the home
// scene loads, its bar filled as far as the load has come.
TEST_F(ScreenshotTest, GoingHomeShowsTheLoadingPanelFilling) {
  shoot("loading", 3.25, std::string(kStartAndPlay) + "2.7 key Escape\n3.2 click Home Button\n", [&](engine::World& w) {
    ASSERT_NE(findActive(w, "Loading Panel"), nullptr);
    engine::SceneObject* bar = findActive(w, "Loading Bar");
    ASSERT_NE(bar, nullptr);
    auto* img = bar->get<engine::ui::Image>();
    const float f = img->fillAmount();
    ASSERT_GT(f, 0.05f);
    ASSERT_LT(f, 0.9f) << "the load is under way";
    engine::Vector3 c[4];
    img->worldCorners(c);
    auto at = [&](float u) {
      engine::Vector3 p = c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * 0.5f;
      return pixel(p);
    };
    auto [x0, y0] = at(f / 2);
    probes.push_back({"the filled part of the bar", x0, y0, rgbOf(img->drawColor())});
    auto [x1, y1] = at((1 + f) / 2);
    engine::SceneObject* back = findActive(w, "Loading Bar Back");
    ASSERT_NE(back, nullptr);
    probes.push_back({"the empty part of the bar", x1, y1, rgbOf(back->get<engine::ui::Image>()->drawColor())});
  });
  checkPicture();
}

TEST_F(ScreenshotTest, NextWeekPanel) {
  shoot(
      "next-week", 25.2, kStartAndPlay,
      [&](engine::World& w) {
        ASSERT_EQ(events("week_completed").size(), 1u) << "the bot plays every note of week 0";
        probeImage(w, "Next Week Button", 0.12f, 0.7f);
        boxText(w, "Next Week Title");
        boxText(w, "Week Results Score");
        boxText(w, "Week Results Grades");
        boxText(w, "Week Results Best");
        EXPECT_EQ(findActive(w, "Left Button"), nullptr) << "the lane buttons hide behind the panel";
      },
      /*autoplay=*/true);
  checkPicture();
}

TEST_F(ScreenshotTest, EndScreen) {
  shoot("end", 15.2, kStartAndPlay, [&](engine::World& w) {
    ASSERT_EQ(events("loss").size(), 1u) << "nobody plays: four misses lose the week";
    probeImage(w, "Restart Button", 0.12f, 0.7f);
    probeImage(w, "Home Button", 0.12f, 0.7f);
    boxText(w, "Game Over Title");
    boxText(w, "End Results Score");
    boxText(w, "End Results Combo");
  });
  checkPicture();
}

TEST_F(ScreenshotTest, PauseMenuAndCountdown) {
  shoot("pause", 3.8, std::string(kStartAndPlay) + "3.2 key Escape\n", [&](engine::World& w) {
    ASSERT_EQ(events("pause_menu").size(), 1u);
    probeImage(w, "Resume Button", 0.12f, 0.7f);
    probeImage(w, "Restart Button", 0.12f, 0.7f);
    boxText(w, "Pause Title");
    boxText(w, "Home Button Label");
  });
  checkPicture();
  probes.clear();
  boxes.clear();
  transcript.clear();
  shoot("countdown", 4.6, std::string(kStartAndPlay) + "3.2 key Escape\n4.2 key Enter\n", [&](engine::World& w) {
    ASSERT_EQ(events("countdown").size(), 1u);
    boxText(w, "Countdown");
    EXPECT_EQ(findActive(w, "Pause Button"), nullptr) << "no pause button while the countdown runs";
    EXPECT_EQ(findActive(w, "Resume Button"), nullptr);
  });
  // Under the countdown's veil nothing is opaque to probe; its number must be drawn.
  for (const Box& b : boxes) EXPECT_GE(inked(b), 30) << b.what << " is not drawn";
}

TEST_F(ScreenshotTest, SettingsPanelWithItsSwitches) {
  shoot("settings", 1.0, "0.5 click Settings Button\n0.7 click Vibration Toggle\n", [&](engine::World& w) {
    probeImage(w, "Close Button", 0.12f, 0.7f);
    probeImage(w, "Sound Toggle Track", 0.5f, 0.5f);
    probeImage(w, "Vibration Toggle Track", 0.5f, 0.5f);
    boxText(w, "Vibration Toggle State");
    boxText(w, "Offset Text");
  });
  checkPicture();
}

}  // namespace
}  // namespace tamble::testing

namespace tamble::testing {
namespace {

// Every screen with the bottom banner up (a launch through the loader, on a network that fills): no
// text, button or bar of the game lies under the banner. Backdrops that fill most of the picture
// (a panel's veil, the tap-anywhere panel) are not the game's controls and may pass beneath it.
TEST_F(ScreenshotTest, NothingOfTheGameLiesUnderTheBanner) {
  startScene.clear();
  // The week is begun once so that the banner is asked for; then each screen.
  const std::string played = "2.5 click Accept Button\n5.0 click Start Button\n5.5 key Space\n";
  const std::string home = played + "7.7 key Escape\n8.2 click Home Button\n";
  struct Screen {
    const char* name;
    double at;
    std::string script;
    bool autoplay;
    const char* shown;  // an object the screen shows
  };
  const Screen screens[] = {
      {"band-home", 10.2, home, false, "Start Button"},
      {"band-week-start", 9.2, played + "7.7 key Escape\n8.2 click Restart Button\n", false, "Tap To Play"},
      {"band-play", 8.2, played, false, "Left Button"},
      {"band-pause", 8.7, played + "7.7 key Escape\n", false, "Resume Button"},
      {"band-results", 24.7, played, true, "Next Week Button"},
      {"band-end", 17.2, played, false, "Game Over Title"},
      {"band-settings", 11.2, home + "10.2 click Settings Button\n", false, "Sound Toggle"},
      {"band-calibration", 12.2, home + "10.2 click Settings Button\n11.2 click Calibrate Button\n", false,
       "Calibration Panel"},
  };
  for (const Screen& sc : screens) {
    SCOPED_TRACE(sc.name);
    // A first launch each time: no saved consent, no statics of the launch before.
    forgetGameState();
    for (const auto& e : std::filesystem::directory_iterator(dataDir.path())) std::filesystem::remove_all(e.path());
    shoot(
        sc.name, sc.at, sc.script,
        [&](engine::World& w) {
          ASSERT_NE(findActive(w, sc.shown), nullptr) << sc.shown << " is not shown";
          const auto* ads = adservice::AdService::find();
          ASSERT_NE(ads, nullptr);
          auto layout = backends::sdl::AdOverlay::layout(*ads, {0, 0, kW, kH});
          ASSERT_EQ(layout.banners.size(), 1u) << "the bottom banner is up";
          const SDL_FRect band = layout.banners[0].rect;
          EXPECT_NEAR(band.y + band.h, kH, 0.5) << "at the bottom";
          int checked = 0;
          w.forEachLoaded([&](engine::SceneObject& o) {
            if (!o.activeInScene()) return;
            const engine::ui::Graphic* g = nullptr;
            if (auto* t = o.get<engine::ui::Text>(); t && !t->text.empty())
              g = t;
            else if (auto* i = o.get<engine::ui::Image>(); i && o.get<engine::ui::Button>())
              g = i;
            else if (auto* sl = o.get<engine::ui::Slider>())
              g = sl;
            if (!g || g->drawColor().a <= 0) return;
            engine::Vector3 c[4];
            g->worldCorners(c);
            auto [x0, y1] = pixel(c[0]);
            auto [x1, y0] = pixel(c[2]);
            if (static_cast<double>(x1 - x0) * (y1 - y0) > 0.5 * kW * kH) return;  // a backdrop
            ++checked;
            const bool under = x1 > band.x && x0 < band.x + band.w && y1 > band.y && y0 < band.y + band.h;
            EXPECT_FALSE(under) << o.name() << " at (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1
                                << ") lies under the banner from y " << band.y;
          });
          EXPECT_GT(checked, 3);
        },
        sc.autoplay);
    transcript.clear();
  }
}

}  // namespace
}  // namespace tamble::testing
