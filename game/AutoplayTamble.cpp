#include "game/AutoplayTamble.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/codec/Describe.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/ChartPlayTamble.h"
#include "game/GameControllerTamble.h"
#include "game/NoteTamble.h"
#include "game/PauseMenuTamble.h"
#include "game/UIControllerTamble.h"

namespace {

// The first active button on `o` or below it whose click is bound to `method` of the UI controller
// (other buttons, such as sound switches, are left alone); without one, the first active button.
engine::SceneObject* activeButton(engine::SceneObject& o, std::string_view method, bool anyButton = false) {
  if (!o.activeInScene()) return nullptr;
  if (auto* b = o.get<engine::ui::Button>(); b && b->activeAndEnabled() && b->interactable()) {
    if (anyButton) return &o;
    for (const engine::Event::Binding& binding : b->onClick.bindings())
      if (binding.method == method) return &o;
  }
  for (engine::Transform* c : o.transform().children())
    if (engine::SceneObject* found = activeButton(c->sceneObject(), method, anyButton)) return found;
  return nullptr;
}

engine::SceneObject* buttonFor(const engine::Ref<engine::SceneObject>& screen, std::string_view method) {
  if (engine::SceneObject* b = activeButton(*screen, method)) return b;
  return activeButton(*screen, method, true);
}

bool shown(const engine::Ref<engine::SceneObject>& o) { return o.alive() && o->activeInScene(); }

}  // namespace

float AutoplayTamble::uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

void AutoplayTamble::onTick() {
  // Nothing can be pressed under a full-screen ad (the engine's input is blocked while one shows),
  // nor while the game's time stands still.
  if (engine::World::current().input().blocked() || engine::Time::timeScale() == 0) return;
  if (!UIControllerTamble::Instance.alive()) return;
  if (PauseMenuTamble::Instance.alive() && PauseMenuTamble::Instance->isOpen()) {
    resumeWhenBack(*PauseMenuTamble::Instance);
    return;
  }
  pauseSeenAt_ = -1;
  UIControllerTamble& ui = *UIControllerTamble::Instance;
  pressScreens(ui);
  if (GameControllerTamble::Instance.alive()) playLanes(*GameControllerTamble::Instance, ui);
}

void AutoplayTamble::pressScreens(UIControllerTamble& ui) {
  engine::SceneObject* target = nullptr;
  if (shown(ui.endGameScreen)) {
    target = buttonFor(ui.endGameScreen, "OnClick_Restart");
  } else if (shown(ui.nextWeekPanel)) {
    target = buttonFor(ui.nextWeekPanel, "OnClick_NextWeek");
  } else if (shown(ui.tapToPlayPanel)) {
    target = buttonFor(ui.tapToPlayPanel, "OnClick_TapToPlay");
  } else if (shown(ui.homeScreen)) {
    target = buttonFor(ui.homeScreen, "OnClick_Start");
  }
  if (!target) {
    waitingFor_.reset();
    return;
  }
  const double now = engine::Time::time();
  if (waitingFor_.get() != target) {
    waitingFor_ = target;
    shownAt_ = now;
    return;
  }
  if (now - shownAt_ < reactionSeconds) return;
  waitingFor_.reset();
  engine::ui::EventSystem::current().click(*target);
}

void AutoplayTamble::resumeWhenBack(PauseMenuTamble& menu) {
  // A player in another app presses nothing; back in the game, Resume after a moment of real time
  // (the game's own time stands still under the menu).
  if (inBackground_ || menu.counting()) return;
  const double now = engine::Time::secondsSinceLaunch();
  if (pauseSeenAt_ < 0) pauseSeenAt_ = now;
  if (now - pauseSeenAt_ < reactionSeconds) return;
  pauseSeenAt_ = -1;
  menu.OnClick_Resume();
}

AutoplayTamble::Plan AutoplayTamble::plan(engine::SceneObject& note) {
  Plan p;
  p.note = &note;
  if (uniform(0, 1) < accuracy) {
    // The middle ray takes notes within half a collider of the check point, the outer rays those
    // about 1.7 below or above it; aims leave room for one frame of rise.
    if (uniform(0, 1) >= outerShare)
      p.aim = uniform(-0.45f, 0.3f);
    else if (uniform(0, 1) < 0.5f)
      p.aim = uniform(-2.1f, -1.45f);
    else
      p.aim = uniform(1.3f, 1.95f);
  } else if (uniform(0, 1) < 0.5f) {
    p.tap = false;
  } else {
    p.aim = uniform(-3.6f, -3.0f);  // below the lower ray's reach: the tap comes too early, finds nothing
  }
  return p;
}

void AutoplayTamble::playChart(ChartPlayTamble& play, UIControllerTamble& ui) {
  std::erase_if(chartPlans_, [](const auto& entry) { return !entry.second.note.alive(); });
  const double now = play.songTime();
  // Windows in seconds: the middle ray's and the outer rays' (the same at every scroll speed).
  constexpr double kPerfect = ChartPlayTamble::kColliderHeight / 2 / ChartPlayTamble::kReferenceSpeed;
  // A tap may change the list; in time order, so that a lane's notes are tapped one after another.
  std::vector<engine::Ref<ChartNoteTamble>> notes = play.liveNotes();
  std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
    return a.alive() && b.alive() && a->note.seconds < b->note.seconds;
  });
  // Whether another note of the lane is within `gap` seconds of `n` in the chart (spawned or not): an
  // aim off the middle could then meet that one instead.
  auto crowded = [&](const ChartNoteTamble& n, double gap) {
    const std::vector<ChartNote>& all = play.chart()->notes;
    auto it = std::lower_bound(all.begin(), all.end(), n.note.seconds - gap,
                               [](const ChartNote& c, double t) { return c.seconds < t; });
    for (; it != all.end() && it->seconds < n.note.seconds + gap; ++it)
      if (it->lane == n.note.lane && it->seconds != n.note.seconds) return true;
    return false;
  };
  std::array<bool, kLaneCount> waiting{};  // a lane whose earlier note is still to be tapped
  for (const engine::Ref<ChartNoteTamble>& ref : notes) {
    ChartNoteTamble* n = ref.get();
    if (!n || play.phase() != ChartPlayTamble::Phase::Playing) continue;
    auto it = chartPlans_.find(key(n->sceneObject().id()));
    if (it == chartPlans_.end()) {
      ChartPlan p;
      p.note = n;
      if (uniform(0, 1) < accuracy) {
        // A tap lands up to a frame after its aim: aim early enough for the middle ray, or at an
        // outer one when no neighbour in the lane is near enough to be met instead.
        const bool outer = uniform(0, 1) < outerShare && !crowded(*n, 0.4);
        p.aim = outer ? (uniform(0, 1) < 0.5f ? -1.6f : 1.3f) * static_cast<float>(kPerfect)
                      : uniform(-0.35f, 0.2f) * static_cast<float>(kPerfect);
        p.holdTo = n->note.isHold() && uniform(0, 1) >= accuracy ? 0.5f : 1.0f;
      } else {
        p.tap = false;
      }
      it = chartPlans_.emplace(key(n->sceneObject().id()), p).first;
    }
    ChartPlan& p = it->second;
    const TypeNote lane = n->note.lane;
    const auto l = static_cast<size_t>(lane);
    if (n->state == ChartNoteTamble::State::Held) {
      // Let go at the end of the hold (or part-way, for a hold it means to drop).
      const double until = n->note.seconds + n->note.holdSeconds * p.holdTo;
      play.HoldLane(lane, now < until);
      continue;
    }
    if (n->state != ChartNoteTamble::State::Coming || !p.tap) continue;
    const bool blocked = waiting[l];
    waiting[l] = true;
    if (blocked || now < n->note.seconds + p.aim) continue;
    p.tap = false;
    if (engine::Ref<engine::SceneObject> button = ui.laneButton(lane)) {
      if (n->note.isHold()) play.HoldLane(lane, true);
      engine::ui::EventSystem::current().click(*button);
    }
  }
}

void AutoplayTamble::playLanes(GameControllerTamble& game, UIControllerTamble& ui) {
  if (ChartPlayTamble::Instance.alive() && ChartPlayTamble::Instance->phase() == ChartPlayTamble::Phase::Playing) {
    playChart(*ChartPlayTamble::Instance, ui);
    return;
  }
  chartPlans_.clear();
  if (game.gameState != GameControllerTamble::GameState::PLAYING || !game.noteParent.alive()) {
    plans_.clear();
    return;
  }
  std::erase_if(plans_, [](const auto& entry) { return !entry.second.note.alive(); });
  // A tap may end the week and remove notes: walk a copy of the list.
  notes_.clear();
  for (engine::Transform* child : game.noteParent->children()) notes_.emplace_back(&child->sceneObject());
  for (const engine::Ref<engine::SceneObject>& ref : notes_) {
    engine::SceneObject* live = ref.get();
    if (!live) continue;
    engine::SceneObject& o = *live;
    auto* note = o.get<NoteTamble>();
    if (!note || !note->started() || o.destroyPending() || game.gameState != GameControllerTamble::GameState::PLAYING)
      continue;
    auto it = plans_.find(key(o.id()));
    if (it == plans_.end()) it = plans_.emplace(key(o.id()), plan(o)).first;
    Plan* p = &it->second;
    if (!p->tap) continue;
    engine::Ref<engine::SceneObject> check = game.checkPoint(note->typeNote);
    engine::Ref<engine::SceneObject> button = ui.laneButton(note->typeNote);
    if (!check.alive() || !button.alive()) continue;
    const float dy = o.transform().position().y - check->transform().position().y;
    if (dy < p->aim) continue;
    p->tap = false;  // one tap per note
    engine::ui::EventSystem::current().click(*button);
  }
}

void AutoplayTamble::describe(engine::meta::TypeBuilder<AutoplayTamble>& t) {
  t.field("accuracy", &AutoplayTamble::accuracy)
      .field("reactionSeconds", &AutoplayTamble::reactionSeconds)
      .field("outerShare", &AutoplayTamble::outerShare);
}
