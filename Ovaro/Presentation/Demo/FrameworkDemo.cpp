/*
 * Runs a small shooting scene on top of the pools, the health bars and the delayed calls.
 * PoolShowcase takes eggs and bullets from their pools on timers; a bullet tests itself against
 * the list of enabled walkers and calls Hit, which takes the impact and the labels from further
 * pools and lowers the walker's bar. Eggs and bullets end by switching themselves off, which
 * returns them to their pools. HoldReporter turns button events into the showcase's rapid flag and
 * clears the field on release.
 */
#include "Ovaro/Presentation/Demo/FrameworkDemo.h"

#include <algorithm>
#include <cmath>

#include "Ovaro/Core/Delegate.h"
#include "Ovaro/Pool/Pool.h"
#include "Ovaro/Pool/PoolManager.h"
#include "Ovaro/Presentation/HealthManager.h"
#include "engine/app/Random.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/time/Time.h"

namespace Ovaro::Demo {

namespace {
constexpr float kTau = 6.2831853f;
float planar(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
engine::Quaternion turnedBy(float degrees) { return engine::Quaternion::fromEulerDegrees({0, 0, degrees}); }
}  // namespace

// ---- Floater -------------------------------------------------------------------------------

void Floater::onTick() {
  const float dt = engine::Time::deltaTime();
  age_ += dt;
  engine::Transform& t = transform();
  t.setPosition(t.position() + velocity * dt);
  // Tested after the move, so even a lifetime of 0 gives one step before the copy goes back.
  if (age_ >= lifetime) sceneObject().setActive(false);  // back to its pool
}

void Floater::describe(engine::meta::TypeBuilder<Floater>& t) {
  t.field("velocity", &Floater::velocity).field("lifetime", &Floater::lifetime);
}

// ---- DamageLabel ---------------------------------------------------------------------------

void DamageLabel::setAmount(int32_t value) {
  amount = value;
  // The object's own text wins over one in its children; with neither, only the number is stored.
  // A value of 25 shows as "-25".
  engine::ui::Text* text = getComponent<engine::ui::Text>();
  if (!text) text = sceneObject().getInChildren<engine::ui::Text>();
  if (text) text->text = "-" + std::to_string(value);
}

void DamageLabel::describe(engine::meta::TypeBuilder<DamageLabel>& t) { t.field("amount", &DamageLabel::amount); }

// ---- Walker --------------------------------------------------------------------------------

engine::Vector3 Walker::predicted(float seconds) const {
  // The cosine makes a smooth round trip. With a period of 4, k is 0 at clock 0, 0.5 at 1, 1 at 2
  // (standing at `to`) and 0 again at 4. A period of 0 or less keeps the walker at `from`.
  const float k = period > 0 ? 0.5f - 0.5f * std::cos(kTau * (clock_ + seconds) / period) : 0;
  return from + (to - from) * k;
}

// The larger of the two scales counts, without its sign, so a mirrored walker keeps its size:
// radius 0.5 at scale (-2, 1) gives 1.
float Walker::worldRadius() const {
  const engine::Vector3 s = transform().worldScale();
  return radius * std::max({std::abs(s.x), std::abs(s.y)});
}

void Walker::onEnable() { active_.emplace_back(this); }
void Walker::onDisable() { std::erase(active_, engine::Ref<Walker>(this)); }

void Walker::onStart() {
  transform().setPosition(predicted(0));
  if (HealthManager* manager = HealthManager::instance.get())
    bar_ = engine::Ref<Ovaro::Health>(manager->CreateHealth(fullHealth, barOffset, transform()));
  else
    engine::DebugLog::warning("walker '" + name() + "' found no health manager: it walks without a bar");
}

void Walker::onTick() {
  clock_ += engine::Time::deltaTime();
  // The place is worked out from the clock, not added up step by step, so it cannot drift from
  // what predicted() tells the gun.
  transform().setPosition(predicted(0));
  // Two swings per period, one for each leg of the walk: with a period of 4 the first peak comes
  // at clock 0.5.
  const float swing = period > 0 ? std::sin(2 * kTau * clock_ / period) : 0;
  transform().setRotation(turnedBy(rock * swing));
}

void Walker::Hit(int32_t damage, engine::Vector3 at) {
  Pool::GetPool(PoolList::DragonImpact, at, {});
  if (auto* number = Pool::GetPool<DamageLabel>(PoolList::DameNumber, at, {})) number->setAmount(damage);
  Ovaro::Health* h = bar();
  // The impact and the number show for a walker that is down too, but its health stays untouched.
  // Leaving here also means that one fall schedules one refill, however many bullets follow.
  if (!h || h->health() < 1) return;  // down: waiting to come back
  h->setHealth(h->health() - damage);
  // Over the bar, not on it.
  const engine::Vector3 above = transform().position() + engine::Vector3{0, worldRadius() + 1.3f, 0};
  if (auto* badge = Pool::GetPool<DamageLabel>(PoolList::DameDisplayer, above, {})) badge->setAmount(damage);
  if (h->health() < 1) {
    engine::Transcript::emit("demo.down", {{"owner", name()}});
    Delegate::Schedule(*this, 1.5f, [this] {
      if (Ovaro::Health* b = bar()) b->LoadHealth(fullHealth);
    });
  }
}

void Walker::describe(engine::meta::TypeBuilder<Walker>& t) {
  t.field("from", &Walker::from)
      .field("to", &Walker::to)
      .field("period", &Walker::period)
      .field("rock", &Walker::rock)
      .field("fullHealth", &Walker::fullHealth)
      .field("barOffset", &Walker::barOffset)
      .field("radius", &Walker::radius);
}

// ---- Bullet --------------------------------------------------------------------------------

void Bullet::onTick() {
  const float step = speed * engine::Time::deltaTime();
  engine::Transform& t = transform();
  const engine::Vector3 p = t.position() + t.rotation().rotate({1, 0, 0}) * step;
  t.setPosition(p);
  travelled_ += step;
  const auto& walkers = Walker::active();
  for (size_t i = 0; i < walkers.size(); ++i) {
    Walker* w = walkers[i].get();
    if (w && planar(w->transform().position() - p) <= w->worldRadius()) {
      // The bullet goes back first and the tick ends after Hit, so one bullet hurts one walker:
      // the first in the list whose circle holds p.
      sceneObject().setActive(false);
      w->Hit(damage, p);
      return;
    }
  }
  if (travelled_ >= range) sceneObject().setActive(false);
}

void Bullet::describe(engine::meta::TypeBuilder<Bullet>& t) {
  t.field("speed", &Bullet::speed).field("range", &Bullet::range).field("damage", &Bullet::damage);
}

// ---- PoolShowcase --------------------------------------------------------------------------

void PoolShowcase::onTick() {
  const float dt = engine::Time::deltaTime();
  eggClock_ += dt;
  if (eggInterval > 0 && eggClock_ >= eggInterval) {
    // The remainder is kept so that the average rate holds: with an interval of 1, a clock of 1.02
    // goes on from 0.02. One tick makes at most one egg, so a long frame is caught up over the
    // next ticks.
    eggClock_ -= eggInterval;
    const float x = engine::Random::range(-eggSpread, eggSpread);
    Pool::GetPool(PoolList::FloatingEgg, {x, eggRow, 0}, turnedBy(engine::Random::range(-15.0f, 15.0f)));
  }
  fireClock_ += dt;
  const auto& walkers = Walker::active();
  // The clock runs on while there are no walkers, so a shot may follow at once when one appears.
  if (fireClock_ >= (rapid ? rapidInterval : fireInterval) && !walkers.empty()) {
    fireClock_ = 0;
    if (Walker* w = walkers[nextTarget_++ % walkers.size()].get()) {
      // Aim where the walker will be when the bullet gets there (two refinements are plenty).
      engine::Vector3 aim = w->transform().position();
      // Dividing by 9 turns distance into flight time, which holds only for bullets that cover 9
      // units a second; a change of Bullet::speed needs a change here. A walker 18 units away is
      // first looked up 2 seconds ahead.
      for (int i = 0; i < 2; ++i) aim = w->predicted(planar(aim - gun) / 9.0f);
      const engine::Vector3 d = aim - gun;
      // turnedBy takes degrees, hence the factor. The angle is measured from the x axis, the way a
      // bullet flies: d = (1, 1) gives 45.
      Pool::GetPool(PoolList::DragonBullet, gun, turnedBy(std::atan2(d.y, d.x) * 57.2957795f));
    }
  }
  collectClock_ += dt;
  if (collectInterval > 0 && collectClock_ >= collectInterval) {
    collectClock_ = 0;
    // Looks at the first three eggs; young ones stay out and widen the window.
    Pool::CollectPool<Floater>(PoolList::FloatingEgg, 3, [](Floater& egg) { return egg.age() < 2.0f; });
  }
}

void PoolShowcase::ClearField() {
  // This reaches the copies on the manager's running list, which is narrower than
  // Pool::DisableAll. With no manager nothing happens.
  if (PoolManager* manager = PoolManager::instance.get()) manager->StopAll();
}

void PoolShowcase::describe(engine::meta::TypeBuilder<PoolShowcase>& t) {
  t.field("eggInterval", &PoolShowcase::eggInterval)
      .field("fireInterval", &PoolShowcase::fireInterval)
      .field("rapidInterval", &PoolShowcase::rapidInterval)
      .field("collectInterval", &PoolShowcase::collectInterval)
      .field("gun", &PoolShowcase::gun)
      .field("eggRow", &PoolShowcase::eggRow)
      .field("eggSpread", &PoolShowcase::eggSpread)
      .field("rapid", &PoolShowcase::rapid)
      .method("ClearField", &PoolShowcase::ClearField);
}

// ---- HoldReporter --------------------------------------------------------------------------

void HoldReporter::show(const std::string& text) {
  if (engine::ui::Text* s = status.get()) s->text = text;
}

void HoldReporter::OnPress() {
  held_ = 0;
  reportedHold_ = false;
  if (PoolShowcase* s = showcase.get()) s->rapid = true;
  show("Pressed: rapid fire");
  engine::Transcript::emit("demo.button", {{"step", "press"}});
}

void HoldReporter::OnHold() {
  // Adds one frame's time per call, so the sum is in seconds only if this is called once a frame
  // while the button is held.
  held_ += engine::Time::realDeltaTime();
  show(fmt::format("Held {:.1f} s", held_));
  if (!reportedHold_) {
    reportedHold_ = true;
    engine::Transcript::emit("demo.button", {{"step", "hold"}});
  }
}

void HoldReporter::OnRelease() {
  if (Ovaro::UI::Button* b = button.get()) b->isClicked = false;  // one release report per click
  if (PoolShowcase* s = showcase.get()) {
    s->rapid = false;
    s->ClearField();
  }
  show(fmt::format("Released after {:.1f} s: field cleared", held_));
  engine::Transcript::emit("demo.button", {{"step", "release"}, {"held", held_}});
}

void HoldReporter::onTick() {
  // A press that slides off the button ends without a click, so no release event: stop here.
  Ovaro::UI::Button* b = button.get();
  PoolShowcase* s = showcase.get();
  // Unlike OnRelease, this leaves the field and the status text as they are.
  if (b && s && s->rapid && !b->isPointerDown) s->rapid = false;
}

void HoldReporter::describe(engine::meta::TypeBuilder<HoldReporter>& t) {
  t.field("button", &HoldReporter::button)
      .field("status", &HoldReporter::status)
      .field("showcase", &HoldReporter::showcase)
      .method("OnPress", &HoldReporter::OnPress)
      .method("OnHold", &HoldReporter::OnHold)
      .method("OnRelease", &HoldReporter::OnRelease);
}

}  // namespace Ovaro::Demo
