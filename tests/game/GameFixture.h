#pragma once
// The gameplay scene on a simulated clock, with its transcript captured and scripted input played
// through the headless script player, as the program plays it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Audio/Audio.h"
#include "Ovaro/File/Serializable.h"
#include "Ovaro/Native/Vibration.h"
#include "backends/headless/Script.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "game/GameControllerTamble.h"
#include "game/NoteTamble.h"
#include "game/Runs.h"
#include "game/UIControllerTamble.h"
#include "sdk/adservice/AdService.h"
#include "sdk/placement/Placement.h"
#include "tests/support/World.h"

namespace tamble::testing {

class GameTest : public WorldTest {
 protected:
  using State = GameControllerTamble::GameState;

  GameTest() {
    freshProcess();
    engine::Transcript::setSink([this](const engine::Json& line) { events.push_back(line); });
    engine::SceneLoader::of(*world).loadNow("scenes/MHome.json");
    frames(1);  // the scene starts: both controllers publish themselves, the home screen opens
  }
  /// A new process: a fresh world on the gameplay scene, not yet started, and an empty transcript.
  void relaunch() {
    player.reset();
    world.reset();
    freshProcess();
    events.clear();
    world = std::make_unique<engine::World>();
    engine::SceneLoader::of(*world).loadNow("scenes/MHome.json");
  }
  ~GameTest() override {
    player.reset();
    world.reset();
    engine::Transcript::setSink(nullptr);
    freshProcess();
  }
  /// The framework's process-wide slots as a fresh process has them.
  static void freshProcess() { engine::resetProcessState(); }

  GameControllerTamble& game() { return *GameControllerTamble::Instance; }
  UIControllerTamble& ui() { return *UIControllerTamble::Instance; }
  [[nodiscard]] double now() const { return world->time().realTime; }

  /// Plays a script (the README's format) from now on; times are seconds since start-up.
  void script(std::string_view text) {
    player = std::make_unique<backends::ScriptPlayer>(*world, backends::parseScript(text), clickButton);
  }
  /// Runs frames until `seconds` since start-up.
  void runUntil(double seconds) {
    if (seconds > now()) run(seconds - now());
  }
  /// Runs frames until `done` holds (checked after each frame); false when `limit` seconds pass first.
  bool runUntil(const std::function<bool()>& done, double limit) {
    double end = now() + limit;
    while (now() < end) {
      frames(1);
      if (done()) return true;
    }
    return false;
  }

  /// Replaces the week table and the note templates (by lane name) before a week begins.
  void useWeeks(std::vector<Week> weeks, const std::vector<std::string>& lanes = {"Left"}) {
    game().listWeeks = std::move(weeks);
    game().listNotes.clear();
    for (const std::string& lane : lanes)
      game().listNotes.push_back(engine::Assets::load<engine::Template>("templates/Note" + lane + ".json"));
  }

  /// Seconds after its spawn at which a note rising for `duration` seconds stands `dy` above its lane's
  /// check point when a key pressed then is handled. For notes spawned by a key press or by the
  /// spawner's wait: both first move in the frame after the spawn.
  double riseTime(float duration, float dy) {
    const float start = game().noteParent->position().y;
    const float end = game().borderTop->position().y;
    const float check = game().checkLeft->transform().position().y;
    const double moves = (check + dy - start) / (end - start) * duration * 60.0;
    return (moves + 0.5) / 60.0;
  }

  /// A note of `lane` standing `dy` above (and `dx` beside) that lane's check point, not moving.
  NoteTamble& noteAt(TypeNote lane, float dy, float dx = 0, engine::Vector2 size = {1.2f, 1.0f}) {
    engine::Vector3 c = game().checkPoint(lane)->transform().position();
    engine::SceneObject& o = world->make("probe", &*game().noteParent);
    o.transform().setPosition({c.x + dx, c.y + dy, 0});
    o.add<engine::BoxCollider2D>().setSize(size);
    auto& n = o.add<NoteTamble>();
    n.typeNote = lane;
    n.position = o.transform().position();
    n.endValue = 1e9f;  // far away: it never reaches the end line
    n.duration = 1e9f;
    return n;
  }
  /// Taps the tap-to-play panel and runs through the count-in (a week with a track has one) until
  /// the week has begun.
  void tapToPlay() {
    const size_t begun = count("week_begun");
    ui().OnClick_TapToPlay();
    if (count("week_begun") == begun) runUntil([&] { return count("week_begun") > begun; }, 10);
  }
  /// Begins a week of the given table at once, as the tap-to-play panel would.
  void play(std::vector<Week> weeks, const std::vector<std::string>& lanes = {"Left"}) {
    useWeeks(std::move(weeks), lanes);
    ui().OnClick_Start();
    ui().OnClick_TapToPlay();
  }

  [[nodiscard]] std::vector<engine::Json> named(std::string_view event) const {
    std::vector<engine::Json> out;
    for (const auto& e : events)
      if (e["event"] == event) out.push_back(e);
    return out;
  }
  [[nodiscard]] size_t count(std::string_view event) const { return named(event).size(); }
  /// The event names of the transcript, in order.
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e["event"].get<std::string>());
    return out;
  }
  [[nodiscard]] size_t liveNotes() {
    size_t n = 0;
    for (engine::Transform* c : game().noteParent->children()) n += c->sceneObject().destroyPending() ? 0 : 1;
    return n;
  }
  [[nodiscard]] static bool shown(const engine::Ref<engine::SceneObject>& o) { return o.alive() && o->activeInScene(); }

  std::vector<engine::Json> events;
  std::unique_ptr<backends::ScriptPlayer> player;
};

}  // namespace tamble::testing
