/*
 * Runs the game world: it owns the scene objects, takes components from wake to destroy, and
 * advances everything one frame at a time. componentOn wakes and enables a component and queues
 * its start; runStarts then puts it on the tick lists that runTicks walks. destroy only marks and
 * queues, and endOfFrame carries it out once the ticks and routines of the frame are over. Game
 * code called from these steps can change the hierarchy, so lists are copied as Refs or left with
 * null holes that are closed later.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transcript.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Meta.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {
// no reset: kept by the worlds themselves: each restores the previous one at its end
World* g_current = nullptr;
}  // namespace

// ---- World -----------------------------------------------------------------------------------

World::World() : World(nullptr) {}

// Stacks on the world that was current and binds its own time. The destructor restores both, so
// nested worlds must end in reverse order.
World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), routines_(std::make_unique<RoutineScheduler>()) {
  // Only a clock made here sets simulated_. With a clock passed in, even a simulated one,
  // runFrames does not advance it and runFor throws.
  if (!clock_) {
    auto sim = std::make_unique<SimulatedClock>();
    simulated_ = sim.get();
    clock_ = std::move(sim);
  }
  lastClock_ = clock_->now();
  persistent_ = std::make_unique<Scene>();
  persistent_->name = "Persistent";
  persistent_->persistent = true;
  previous_ = g_current;
  g_current = this;
  previousTime_ = Time::bind(&time_);
}

World::~World() {
  // Tear down without lifecycle calls into half-destroyed state: disable and destroy steps run
  // for live objects, then everything is released. Unfinished loads go first: their builders
  // release objects that nothing else owns yet, and must do so while the world still holds them.
  routines_->clear();
  for (auto& [type, service] : services_) service->worldEnding();
  // Refs, since a destroy step may take other roots with it. g_current stays set until the end
  // because these steps can still call World::current().
  std::vector<Ref<SceneObject>> roots;
  for (auto& s : scenes_)
    for (SceneObject* o : s->roots_) roots.emplace_back(o);
  for (SceneObject* o : persistent_->roots_) roots.emplace_back(o);
  batchingDetach_ = true;  // everything goes: no need to close the holes
  for (auto& r : roots)
    if (SceneObject* o = r.get()) destroyNow(*o);
  holedScenes_.clear();
  // Once more, for routines that destroy steps started.
  routines_->clear();
  objects_.clear();
  services_.clear();
  g_current = previous_;
  Time::bind(previousTime_);
}

World& World::current() {
  assert(g_current && "no engine::World exists: make one before using the engine");
  if (!g_current) throw std::logic_error("no engine::World exists: make one before using the engine");
  return *g_current;
}
bool World::exists() { return g_current != nullptr; }

// ---- objects ---------------------------------------------------------------------------------

SceneObject& World::newObject(std::string name, Scene& scene, Transform* parent, bool building) {
  std::unique_ptr<SceneObject> o(new SceneObject());
  SceneObject& ref = *o;
  ref.name_ = std::move(name);
  ref.building_ = building;
  // Taken before the push, so it is the object's index in objects_; releaseObject relies on it.
  ref.worldSlot_ = objects_.size();
  objects_.push_back(std::move(o));
  auto t = std::make_unique<Transform>();
  t->owner_ = &ref;
  ref.transform_ = t.get();
  // The transform goes in first, and releaseObject pops from the back, so it outlives components
  // appended after it.
  ref.components_.push_back(std::move(t));
  // Only roots are listed in a scene: with a parent, the scene argument is not used.
  if (parent) {
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
  } else {
    attachRoot(ref, scene);
  }
  return ref;
}

SceneObject& World::make(std::string name, Transform* parent) {
  SceneObject& o = newObject(std::move(name), parent ? *parent->sceneObject().scene() : activeScene(), parent, false);
  // Under an inactive parent nothing wakes yet; activating the parent later reaches this object
  // through subtree.
  if (!parent || parent->sceneObject().activeInScene_) activate(o);
  return o;
}

// Building flags are cleared over all the trees before the first activation, because a wake step
// may reach into another root, and componentEnabledChanged ignores objects still being built.
void World::bringToLife(const std::vector<SceneObject*>& roots) {
  std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
  std::function<void(SceneObject&)> clear = [&](SceneObject& o) {
    o.building_ = false;
    for (Transform* c : o.transform_->children_) clear(c->sceneObject());
  };
  for (SceneObject* o : roots) clear(*o);
  for (auto& r : refs) {
    SceneObject* o = r.get();
    if (!o || !o->activeFlag_) continue;
    Transform* p = o->transform_->parent_;
    if (!p || p->sceneObject().activeInScene_) activate(*o);
  }
}

// Marks the whole subtree now and queues one id for its top. Ticks stop at once through
// skipTicks_, while the disable and destroy steps wait for endOfFrame. Destroying a parent and
// then its child queues only the parent; the other way round queues both, child first.
void World::destroy(Object& o) {
  if (auto* so = dynamic_cast<SceneObject*>(&o)) {
    if (so->destroyPending_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
      x.destroyPending_ = true;
      for (auto& c : x.components_) c->skipTicks_ = true;
      for (Transform* c : x.transform_->children_) mark(c->sceneObject());
    };
    mark(*so);
  } else if (auto* c = dynamic_cast<Component*>(&o)) {
    if (dynamic_cast<Transform*>(c))
      throw std::logic_error("destroy: a transform goes with its scene object; destroy the object instead");
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
    c->skipTicks_ = true;
  } else {
    return;  // assets live for the process
  }
  destroyQueue_.push_back(o.id());
}

void World::markPersistent(SceneObject& o) {
  SceneObject* root = &o;
  while (Transform* p = root->transform_->parent_) root = &p->sceneObject();
  if (root->scene_ == persistent_.get()) return;
  detachRoot(*root);
  attachRoot(*root, *persistent_);
}

void World::attachRoot(SceneObject& o, Scene& s) {
  o.scene_ = &s;
  o.rootSlot_ = s.roots_.size();
  s.roots_.push_back(&o);
}

void World::detachRoot(SceneObject& o) {
  Scene* s = o.scene_;
  if (!s) return;
  if (o.rootSlot_ < s->roots_.size() && s->roots_[o.rootSlot_] == &o) s->roots_[o.rootSlot_] = nullptr;
  o.scene_ = nullptr;
  // Removing roots one by one from the middle would cost a shift each: in a destruction batch the
  // holes are closed once at the end.
  if (batchingDetach_) {
    if (std::find(holedScenes_.begin(), holedScenes_.end(), s) == holedScenes_.end()) holedScenes_.push_back(s);
  } else {
    compactRoots(*s);
  }
}

// Closes the holes in place and keeps the order: [A, null, C] becomes [A, C], and C's rootSlot_
// drops from 2 to 1.
void World::compactRoots(Scene& s) {
  size_t w = 0;
  for (SceneObject* r : s.roots_)
    if (r) {
      r->rootSlot_ = w;
      s.roots_[w++] = r;
    }
  s.roots_.resize(w);
}

// Visits parents before their children, and persistent objects last. Roots are walked by index
// with the size read again, so roots that fn adds to the scene being walked are visited too.
// Children are walked by iterator, so fn must not change child lists; sendPause and sendQuit
// therefore collect first and call afterwards.
void World::forEachLoaded(const std::function<void(SceneObject&)>& fn) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    fn(o);
    for (Transform* c : o.transform_->children_) walk(c->sceneObject());
  };
  for (const auto& s : scenes_)
    for (size_t i = 0; i < s->roots_.size(); ++i)
      if (SceneObject* o = s->roots_[i]) walk(*o);
  for (size_t i = 0; i < persistent_->roots_.size(); ++i)
    if (SceneObject* o = persistent_->roots_[i]) walk(*o);
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::invokeStep(Component& c, const char* step, void (Component::*fn)()) {
  // Keeps one component's failure from stopping the others. Handlers are tried in order, so
  // DataError must stay above the general ones or it would be logged and swallowed.
  try {
    (c.*fn)();
  } catch (const DataError&) {
    throw;  // bad data ends the program with its message
  } catch (const std::exception& e) {
    const meta::TypeInfo* t = meta::typeOfObject(c);
    DebugLog::error(
        fmt::format("{} step of {} on '{}' failed: {}", step, t ? t->fullName : "component", c.name(), e.what()));
  } catch (...) {
    DebugLog::error(fmt::format("{} step on '{}' failed", step, c.name()));
  }
}

namespace {
// Objects of a subtree, parents first, that `enter` accepts (it also updates their flag); children of
// a refused object are left out. Taken before any step runs: steps may reshape the hierarchy.
template <class Enter>
std::vector<Ref<SceneObject>> subtree(SceneObject& root, Enter&& enter) {
  std::vector<Ref<SceneObject>> order;
  std::vector<SceneObject*> todo{&root};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    if (!enter(*o)) continue;
    order.emplace_back(*o);
    const auto& children = o->transform().children();
    // Pushed in reverse because the stack pops the last one first: a root with children A and B,
    // where A has child A1, gives root, A, A1, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(&(*it)->sceneObject());
  }
  return order;
}

// Runs `step` on each component of `o` that is still there when its turn comes.
template <class Step>
void eachComponent(SceneObject& o, Step&& step) {
  // A copy, since a step may add or remove components; those added meanwhile are not visited by
  // this walk.
  std::vector<Ref<Component>> comps;
  comps.reserve(o.components().size());
  for (const auto& c : o.components()) comps.emplace_back(c.get());
  for (auto& cr : comps)
    if (Component* c = cr.get()) step(*c);
}
}  // namespace

void World::activate(SceneObject& root) {
  // The flags are set before the first step, so a wake step already sees the subtree as active. An
  // object whose own activeFlag_ is off keeps everything below it out.
  auto order = subtree(root, [](SceneObject& o) {
    if (!o.activeFlag_) return false;
    o.activeInScene_ = true;
    return true;
  });
  for (auto& r : order) {
    SceneObject* o = r.get();
    if (!o || !o->activeInScene_) continue;
    eachComponent(*o, [&](Component& c) {
      if (o->activeInScene_) componentOn(c);
    });
  }
}

void World::deactivate(SceneObject& root) {
  auto order = subtree(root, [](SceneObject& o) {
    if (!o.activeInScene_) return false;
    o.activeInScene_ = false;
    return true;
  });
  for (auto& r : order)
    if (SceneObject* o = r.get())
      eachComponent(*o, [&](Component& c) {
        componentOff(c);
        // Done here because componentOff stops no routines: deactivating an object ends those of
        // its disabled behaviours too, while componentOff alone ends none.
        if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllRoutines();
      });
}

void World::componentOn(Component& c) {
  if (c.destroyPending_) return;
  // Wake runs even for a disabled component. The flag is set before the step, as live_ is below,
  // so a nested call does not run it twice. The conditions for enabling are read after wake, which
  // may have changed them.
  if (!c.woke_) {
    c.woke_ = true;
    invokeStep(c, "wake", &Component::onWake);
  }
  if (!c.enabled_ || c.live_ || !c.owner_->activeInScene_) return;
  c.live_ = true;
  invokeStep(c, "enable", &Component::onEnable);
  if (!c.live_) return;  // disabled itself
  if (c.started_)
    addTicker(c);
  else if (!c.inStartQueue_) {
    // Keeps a component that is disabled and enabled again before its start from being queued
    // twice.
    c.inStartQueue_ = true;
    startQueue_.emplace_back(&c);
  }
}

void World::componentOff(Component& c) {
  // Only a live component gets a disable step, so it answers an earlier enable. Clearing live_
  // first keeps a nested call from repeating it.
  if (!c.live_) return;
  c.live_ = false;
  removeTicker(c);
  invokeStep(c, "disable", &Component::onDisable);
}

void World::componentEnabledChanged(Component& c) {
  // While the owner is inactive or being built, only the flag is kept; activate acts on it later
  // through componentOn.
  if (!c.owner_ || c.owner_->building_ || !c.owner_->activeInScene_) return;
  if (c.enabled_)
    componentOn(c);
  else
    componentOff(c);
}

void World::addTicker(Component& c) {
  // A slot below 0 means not listed, which prevents double entries; otherwise it is the index in
  // the list. A component can be on both lists.
  if (c.ticks_ && c.tickSlot_ < 0) {
    c.tickSlot_ = static_cast<int>(ticks_.size());
    ticks_.push_back(&c);
  }
  if (c.fixedTicks_ && c.fixedSlot_ < 0) {
    c.fixedSlot_ = static_cast<int>(fixedTicks_.size());
    fixedTicks_.push_back(&c);
  }
}

void World::removeTicker(Component& c) {
  // Mark and compact later: the tick loop may be walking the list right now.
  if (c.tickSlot_ >= 0) {
    ticks_[c.tickSlot_] = nullptr;
    c.tickSlot_ = -1;
    ticksDirty_ = true;
  }
  if (c.fixedSlot_ >= 0) {
    fixedTicks_[c.fixedSlot_] = nullptr;
    c.fixedSlot_ = -1;
    fixedDirty_ = true;
  }
}

void World::runStarts() {
  // Components queued while starts run (made by a start step) start in this same step.
  while (!startQueue_.empty()) {
    startScratch_.clear();
    // Swapped out so that start steps can queue more without touching the list being walked.
    startScratch_.swap(startQueue_);
    for (auto& r : startScratch_) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared before the checks: a component disabled before its start is dropped here and
      // queued again when it is next enabled.
      c->inStartQueue_ = false;
      if (c->started_ || !c->live_ || c->destroyPending()) continue;
      // Set first, so a start step that throws is not tried again.
      c->started_ = true;
      invokeStep(*c, "start", &Component::onStart);
      if (c->live_) addTicker(*c);
    }
  }
}

template <bool Fixed>
void World::runTicks() {
  auto& list = Fixed ? fixedTicks_ : ticks_;
  const size_t n = list.size();  // components added during the walk tick from the next frame
  size_t i = 0;
  // One try block around the whole walk keeps the common path a plain loop of virtual calls; a
  // throwing component is logged and the walk goes on after it.
  while (i < n) {
    try {
      for (; i < n; ++i) {
        Component* c = list[i];
        if (!c || c->skipTicks_) continue;
        if constexpr (Fixed) {
          c->onFixedTick();
          // A component whose flag is off after its tick leaves the list. destroy() only queues,
          // so one that destroyed itself in the tick can still be read here.
          if (!c->fixedTicks_ && c->fixedSlot_ >= 0) {
            list[static_cast<size_t>(c->fixedSlot_)] = nullptr;
            c->fixedSlot_ = -1;
            fixedDirty_ = true;
          }
        } else {
          c->onTick();
          if (!c->ticks_ && c->tickSlot_ >= 0) {
            list[static_cast<size_t>(c->tickSlot_)] = nullptr;
            c->tickSlot_ = -1;
            ticksDirty_ = true;
          }
        }
      }
    } catch (const DataError&) {
      throw;
    } catch (const std::exception& e) {
      // Read the slot again: the component may have left the list before it threw, which leaves
      // null here.
      Component* c = list[i];
      const meta::TypeInfo* t = c ? meta::typeOfObject(*c) : nullptr;
      DebugLog::error(fmt::format("{} step of {} on '{}' failed: {}", Fixed ? "fixed tick" : "tick",
                                  t ? t->fullName : "component", c ? c->name() : "?", e.what()));
      ++i;
    }
  }
  bool& dirty = Fixed ? fixedDirty_ : ticksDirty_;
  // Holes can close only after the walk, which relies on indices that do not shift. Entries added
  // past n are kept and get their new slot too.
  if (dirty) {
    size_t w = 0;
    for (Component* c : list)
      if (c) {
        (Fixed ? c->fixedSlot_ : c->tickSlot_) = static_cast<int>(w);
        list[w++] = c;
      }
    list.resize(w);
    dirty = false;
  }
}

// ---- destruction -----------------------------------------------------------------------------

void World::destroyStep(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllRoutines();
  // Destroy pairs with wake: a component that never woke gets no destroy step. The second flag
  // prevents a repeat when another destruction reaches the same component.
  if (c.woke_ && !c.destroyStepRan_) {
    c.destroyStepRan_ = true;
    invokeStep(c, "destroy", &Component::onDestroy);
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllRoutines();  // started by its destroy step
}

void World::destroyNow(Component& c) {
  componentOff(c);
  destroyStep(c);
  SceneObject& o = *c.owner_;
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) {
    // Moved out before the erase, so the destructor runs when the list no longer holds the
    // component.
    std::unique_ptr<Component> dead = std::move(*it);
    o.components_.erase(it);
  }
}

void World::destroyNow(SceneObject& root) {
  // The steps below run game code that may itself end the root, so it is checked after each round
  // before it is touched again.
  Ref<SceneObject> self(root);
  if (root.activeInScene_) deactivate(root);
  if (!self.alive()) return;
  // Destroy steps, parents before children.
  auto order = subtree(root, [](SceneObject& o) {
    // Accepts inactive objects too, unlike deactivate, and marks them so that a destroy call from
    // a step returns early.
    o.destroyPending_ = true;
    return true;
  });
  for (auto& r : order)
    if (SceneObject* o = r.get()) eachComponent(*o, [&](Component& c) { destroyStep(c); });
  if (!self.alive()) return;
  if (Transform* p = root.transform_->parent_) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root.transform_), siblings.end());
    root.transform_->parent_ = nullptr;
  } else {
    detachRoot(root);
  }
  releaseObject(root);
}

void World::releaseObject(SceneObject& o) {
  for (Transform* c : std::vector<Transform*>(o.transform_->children_)) releaseObject(c->sceneObject());
  // The tick lists hold plain pointers, so components must leave them before they are freed.
  for (auto& c : o.components_) removeTicker(*c);
  size_t slot = o.worldSlot_;
  std::unique_ptr<SceneObject> dead = std::move(objects_[slot]);
  // Fills the gap with the last entry to keep objects_ dense: freeing slot 1 of 4 moves the object
  // at 3 to 1 and sets its worldSlot_ to 1. When the freed slot is the last, its entry is already
  // empty and there is nothing to move.
  if (slot != objects_.size() - 1) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->worldSlot_ = slot;
  }
  objects_.pop_back();
  // Components go first: their destructors may still look at the object.
  while (!dead->components_.empty()) dead->components_.pop_back();
}

void World::endOfFrame() {
  // Destroy steps may ask for more destruction; carry it out in the same frame.
  batchingDetach_ = true;
  while (!destroyQueue_.empty()) {
    destroyScratch_.clear();
    destroyScratch_.swap(destroyQueue_);
    for (ObjectId id : destroyScratch_) {
      // Ids instead of pointers: an object queued on its own may already have gone with its
      // parent.
      Object* o = detail::lookup(id);
      if (!o) continue;
      if (auto* so = dynamic_cast<SceneObject*>(o))
        destroyNow(*so);
      else if (auto* c = dynamic_cast<Component*>(o))
        destroyNow(*c);
    }
  }
  batchingDetach_ = false;
  // One pass per scene closes all the holes that detachRoot left during the batch.
  for (Scene* s : holedScenes_) compactRoots(*s);
  holedScenes_.clear();
}

// ---- scenes ----------------------------------------------------------------------------------

Scene& World::makeScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->name = std::move(name);
  Scene& ref = *s;
  // New scenes go to the front, which is the one activeScene returns. Scenes are held by pointer,
  // so references to the others stay valid.
  scenes_.insert(scenes_.begin(), std::move(s));
  return ref;
}

Scene& World::activeScene() {
  if (scenes_.empty()) return makeScene("Untitled");
  return *scenes_.front();
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

void World::unloadScenes() {
  // Persistent objects stay, as their scene is not in scenes_. Destruction runs at once instead of
  // at the end of the frame, and the queue is drained before the scenes go, since detachRoot still
  // writes to their root lists.
  std::vector<Ref<SceneObject>> roots;
  for (auto& s : scenes_)
    for (SceneObject* o : s->roots_) roots.emplace_back(o);
  for (auto& r : roots)
    if (SceneObject* o = r.get()) destroyNow(*o);
  // Destruction asked for by the destroy steps of the unloaded objects.
  while (!destroyQueue_.empty()) {
    destroyScratch_.clear();
    destroyScratch_.swap(destroyQueue_);
    for (ObjectId id : destroyScratch_) {
      Object* o = detail::lookup(id);
      // dynamic_cast turns null into null, so ids of objects already gone are skipped.
      if (auto* so = dynamic_cast<SceneObject*>(o))
        destroyNow(*so);
      else if (auto* c = dynamic_cast<Component*>(o))
        destroyNow(*c);
    }
  }
  scenes_.clear();
}

Scene& World::installScene(std::unique_ptr<Scene> s, const std::vector<SceneObject*>& roots) {
  Scene& ref = *s;
  // In front before anything wakes, so wake steps find this scene as the active one.
  scenes_.insert(scenes_.begin(), std::move(s));
  bringToLife(roots);
  return ref;
}

// ---- frame -----------------------------------------------------------------------------------

void World::post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

World::HookId World::addHook(Stage stage, std::function<void()> fn) {
  HookId id = nextHook_++;
  // Each hook has its own allocation, so the pointer runHooks holds survives when a hook adds
  // another and the list grows.
  hooks_[static_cast<size_t>(stage)].push_back(std::make_unique<Hook>(Hook{id, std::move(fn)}));
  return id;
}

void World::removeHook(HookId id) {
  for (auto& list : hooks_) {
    for (auto& h : list)
      if (h->id == id) h->removed = true;
    // Erasing while hooks run could free the one being called or shift the indices. runHooks
    // erases the marked ones of its stage when the outermost run ends.
    if (runningHooks_ == 0) std::erase_if(list, [](const auto& h) { return h->removed; });
  }
}

void World::runHooks(Stage s) {
  auto& list = hooks_[static_cast<size_t>(s)];
  ++runningHooks_;
  for (size_t i = 0; i < list.size(); ++i) {
    Hook* h = list[i].get();
    if (h->removed) continue;
    try {
      h->fn();
    } catch (const DataError&) {
      // Without this the count would never return to 0, and removed hooks would stay in the lists.
      --runningHooks_;
      throw;
    } catch (const std::exception& e) {
      DebugLog::error(fmt::format("engine hook failed: {}", e.what()));
    }
  }
  if (--runningHooks_ == 0) std::erase_if(list, [](const auto& h) { return h->removed; });
}

void World::frame() {
  // 0. Work handed over by other threads.
  {
    std::lock_guard lock(postMutex_);
    // Only the swap needs the lock. Work runs outside it, so it may post again; that runs in the
    // next frame.
    postedScratch_.swap(posted_);
  }
  for (auto& fn : postedScratch_) {
    try {
      fn();
    } catch (const std::exception& e) {
      DebugLog::error(fmt::format("posted work failed: {}", e.what()));
    }
  }
  postedScratch_.clear();

  // 1. Clock.
  double now = clock_->now();
  double real = now - lastClock_;
  lastClock_ = now;
  if (real < 0) real = 0;
  // Limits the jump after a stall: with a maximum of 0.1, a gap of 2 seconds moves the game by 0.1
  // at timeScale 1, while realTime still takes the full 2.
  double stepped = std::min(real, static_cast<double>(time_.maximumDeltaTime));
  ++time_.frameCount;
  time_.realTime = now;
  time_.realDeltaTime = static_cast<float>(stepped);
  // A paused frame still runs its hooks and frame ticks, with a deltaTime of 0.
  double scaled = time_.paused ? 0.0 : stepped * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.scaledTime += scaled;
  routines_->setNow(time_.scaledTime, time_.realTime, time_.frameCount);
  runHooks(Stage::FrameStart);

  // 2. Fixed ticks.
  fixedAccumulator_ += scaled;
  int steps = 0;
  float frameDelta = time_.deltaTime;
  // The remainder carries over: with a fixed step of 0.02, a frame of 0.05 runs two steps and
  // leaves 0.01. The small tolerance keeps rounding from putting off a step that is due.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < 8) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inFixedStep = true;
    // Fixed ticks read the fixed step from deltaTime; the frame's own value returns after the
    // loop.
    time_.deltaTime = time_.fixedDeltaTime;
    runTicks<true>();
    time_.inFixedStep = false;
  }
  // Time beyond the cap is dropped, so a slow frame does not pile up work for the next: at 0.02, a
  // frame of 0.2 is due ten steps, runs eight and loses the other 0.04.
  if (steps == 8) fixedAccumulator_ = 0;
  time_.deltaTime = frameDelta;

  // 3. Input.
  input_.beginFrame(time_.realTime);
  runHooks(Stage::Input);

  // 4. Start steps.
  runStarts();

  // 5. Frame ticks.
  runTicks<false>();
  runHooks(Stage::AfterTicks);

  // 6. Routines.
  routines_->resumeDue(time_.scaledTime, time_.realTime, time_.frameCount);
  // Bad data from a routine leaves the frame here, once the resume is over.
  if (std::exception_ptr bad = routines_->takeBadData()) std::rethrow_exception(bad);

  // 7. End of frame.
  runHooks(Stage::EndOfFrame);
  endOfFrame();
  runHooks(Stage::SceneChange);

  // 8. Render or record.
  runHooks(Stage::Render);
}

void World::runFrames(int n, double fps) {
  for (int i = 0; i < n; ++i) {
    if (simulated_) simulated_->advance(1.0 / fps);
    frame();
  }
}

void World::runFor(double seconds, double fps) {
  if (!simulated_) throw std::logic_error("runFor needs the simulated clock");
  // The tolerance absorbs rounding in the summed steps: 1 second at 60 fps could otherwise end
  // just short of 1 and run a 61st frame.
  double end = simulated_->now() + seconds - 1e-9;
  while (simulated_->now() < end) runFrames(1, fps);
}

// ---- application -----------------------------------------------------------------------------

void World::sendPause(bool paused) {
  Transcript::emit(paused ? "pause" : "resume");
  std::vector<Ref<Component>> live;
  forEachLoaded([&](SceneObject& o) {
    for (auto& c : o.components_)
      if (c->live_) live.emplace_back(c.get());
  });
  // Only being alive is checked again, so a component disabled by an earlier pause step is still
  // told.
  for (auto& r : live)
    if (Component* c = r.get()) {
      try {
        c->onAppPause(paused);
      } catch (const std::exception& e) {
        DebugLog::error(fmt::format("pause step on '{}' failed: {}", c->name(), e.what()));
      }
    }
}

void World::sendQuit() {
  if (quit_) return;
  // Set before the steps, so a quit step that calls sendQuit again returns at once.
  quit_ = true;
  Transcript::emit("quit");
  std::vector<Ref<Component>> live;
  forEachLoaded([&](SceneObject& o) {
    for (auto& c : o.components_)
      if (c->live_) live.emplace_back(c.get());
  });
  for (auto& r : live)
    if (Component* c = r.get()) invokeStep(*c, "quit", &Component::onAppQuit);
}

}  // namespace engine
