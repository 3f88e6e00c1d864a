/*
 * Fills the pools from the rows of initData and hands out copies, lowest free entry first, making
 * a new one when none is free. One row number ties initData, poolHolder, poolList and free_
 * together, so their order must match. A copy comes back by being deactivated: that is noted in
 * returned_, and at the next take syncFree puts its entry number into the row's heap, where
 * handOut looks. The fill must come before the first take, because pool() throws for a key that
 * poolHolder lacks.
 */
#include "Ovaro/Pool/Pool.h"

#include <algorithm>
#include <functional>
#include <string>

#include "Ovaro/Pool/PoolManager.h"
#include "Ovaro/Util/Key.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/meta/EnumNames.h"
#include "engine/scene/SceneLoader.h"

namespace Ovaro {

namespace {
// Pools whose destroyed copies were already reported, by row; one warning per pool is enough.
std::vector<bool>& reportedDestroyed() {
  static std::vector<bool> rows;
  return rows;
}
const engine::ProcessReset kResetReports{[] { reportedDestroyed().clear(); }};
}  // namespace

std::string PoolListName(PoolList key) {
  const char* name = engine::meta::enumName(key);
  return *name ? name : std::to_string(static_cast<int32_t>(key));
}

// A space goes between an ASCII lower-case letter and the capital after it. In "FloatingEgg" the
// pair is "gE" at i = 7: "g", a space and "E" are written, and the loop goes on at 9. Each space
// uses up two characters, so the reserved half is the most that can be added.
std::string PoolInfo::Title() const {
  if (key.empty()) return {};
  const std::string k = Pool::GetKey(key);
  std::string out;
  out.reserve(k.size() + k.size() / 2);
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  for (size_t i = 0; i < k.size(); ++i) {
    out.push_back(k[i]);
    if (lower(k[i]) && i + 1 < k.size() && upper(k[i + 1])) {
      out.push_back(' ');
      out.push_back(k[++i]);  // the pair is consumed whole: matches never overlap
    }
  }
  return out;
}

bool PoolInfo::AutoSetName(const std::shared_ptr<engine::Template>& assigned) {
  (void)assigned;  // the row's own source is what counts
  if (key.empty() && source) key = Pool::GetKey(source->name.empty() ? source->objectName() : source->name);
  return true;
}

void PoolInfo::describe(engine::meta::TypeBuilder<PoolInfo>& t) {
  t.field("key", &PoolInfo::key)
      .field("poolAmount", &PoolInfo::poolAmount)
      .field("source", &PoolInfo::source)
      .property("Title", &PoolInfo::Title);
}

void Pool::describe(engine::meta::TypeBuilder<Pool>& t) {
  t.field("initData", &Pool::initData)
      .field("poolHolder", &Pool::poolHolder, engine::meta::kNotSaved)
      .field("poolList", &Pool::poolList, engine::meta::kNotSaved)
      .field("inst", &Pool::inst, engine::meta::kNotSaved);
}

std::string Pool::GetKey(std::string_view input) { return MakeKey(input); }

engine::SceneObject& Pool::makeCopy(const PoolInfo& row) {
  if (!row.source) throw std::runtime_error("pool \"" + row.key + "\" has no source template to copy");
  Pool& self = *instance();
  engine::SceneObject& copy = engine::SceneLoader::of(engine::World::current()).clone(*row.source);
  self.inst = engine::Ref<engine::SceneObject>(copy);
  return copy;
}

void Pool::OnInitialized() {
  ScriptableSingleton::OnInitialized();
  engine::World& world = engine::World::current();
  const size_t rows = initData.size();
  reportedDestroyed().assign(rows, false);
  for (size_t i = 0; i < rows && i < initData.size(); ++i) {
    // The key is entered before the list is appended, so a duplicate throws with the two still in
    // step. With keys A, B, A the throw comes at i = 2 and rows 0 and 1 stay usable.
    if (!poolHolder.emplace(initData[i].key, static_cast<int32_t>(i)).second)
      throw std::invalid_argument("duplicate pool key \"" + initData[i].key + "\" in row " + std::to_string(i) +
                                  ": this row and the ones after it are not built");
    // A row without a source gets its empty list too; otherwise later rows would sit one place
    // below their number in poolHolder.
    poolList.emplace_back();
    if (!initData[i].source) {
      engine::DebugLog::error("pool \"" + initData[i].key + "\" has no source template: it starts empty");
      continue;
    }
    for (int32_t n = 0; n < initData[i].poolAmount; ++n) {
      engine::SceneObject& copy = makeCopy(initData[i]);
      engine::Ref<engine::SceneObject> handle(copy);
      copy.add<PoolEvent>();
      if (engine::SceneObject* live = handle.get()) live->setActive(false);
      poolList[i].push_back(handle);
      if (engine::SceneObject* live = handle.get()) world.markPersistent(*live);
    }
  }
}

std::vector<engine::Ref<engine::SceneObject>>& Pool::pool(PoolList key) {
  const std::string name = PoolListName(key);
  Pool* self = instance().get();
  if (!self) throw std::out_of_range("no pool \"" + name + "\": the Pool configuration asset is missing");
  auto it = self->poolHolder.find(name);
  if (it == self->poolHolder.end())
    throw std::out_of_range("no pool \"" + name + "\": the pool table has no such key, or no pool manager woke yet");
  return self->poolList.at(static_cast<size_t>(it->second));
}

void Pool::skipDestroyed(PoolList key) {
  Pool* self = instance().get();
  const size_t row = static_cast<size_t>(self->poolHolder.find(PoolListName(key))->second);
  auto& reported = reportedDestroyed();
  if (row >= reported.size()) reported.resize(row + 1, false);
  if (reported[row]) return;
  reported[row] = true;
  engine::DebugLog::warning("pool \"" + PoolListName(key) +
                            "\" holds a destroyed copy; it is skipped (deactivate pooled objects, never destroy them)");
}

Pool::~Pool() {
  // The record is one pointer shared by all pool assets. It is cleared only while it points at
  // this object's returned_, so a pool that took it over keeps it and no pointer to a dead vector
  // remains.
  if (engine::SceneObject::deactivationLog() == &returned_) engine::SceneObject::setDeactivationLog(nullptr);
}

void Pool::track(size_t row, size_t index) {
  engine::SceneObject* o = poolList[row][index].get();
  if (o) {
    o->setWatched(true);
    where_[o] = {row, index};
  }
  if (!o || !o->activeFlag()) {  // a destroyed copy is listed too: the take that meets it warns
    free_[row].heap.push_back(index);
    std::push_heap(free_[row].heap.begin(), free_[row].heap.end(), std::greater<>());
  }
}

void Pool::syncFree() {
  if (engine::SceneObject::deactivationLog() != &returned_) {
    // First use, or another pool asset kept the record meanwhile: start over from the lists.
    engine::SceneObject::setDeactivationLog(&returned_);
    free_.clear();
    where_.clear();
  }
  if (free_.size() < poolList.size()) free_.resize(poolList.size());
  engine::SceneObject::takeDeactivations([&](engine::SceneObject& o) {
    auto it = where_.find(&o);
    if (it == where_.end()) return;
    auto [row, index] = it->second;
    // After a copy is destroyed a new object may get its address, so the entry must still hold
    // this very object.
    if (row >= poolList.size() || index >= poolList[row].size() || poolList[row][index].get() != &o) return;
    // An entry may get listed twice, as when a listed copy is switched on and off directly.
    // handOut drops the extra listing when it finds the copy active.
    free_[row].heap.push_back(index);
    std::push_heap(free_[row].heap.begin(), free_[row].heap.end(), std::greater<>());
  });
  for (size_t row = 0; row < poolList.size(); ++row)
    while (free_[row].tracked < poolList[row].size()) track(row, free_[row].tracked++);
}

engine::SceneObject& Pool::handOut(PoolList key, bool active) {
  std::vector<engine::Ref<engine::SceneObject>>& copies = pool(key);
  Pool& self = *instance();
  self.syncFree();
  const size_t row = static_cast<size_t>(self.poolHolder.find(PoolListName(key))->second);
  std::vector<size_t>& heap = self.free_[row].heap;
  // With entries 2, 5 and 7 listed, 2 destroyed and 5 active, the loop drops 2 through
  // skipDestroyed, drops 5 quietly and hands out 7.
  while (!heap.empty()) {
    const size_t j = heap.front();
    // Held by value: the enable step may take from this pool again, and growth could move the
    // elements of copies.
    engine::Ref<engine::SceneObject> handle = copies[j];
    engine::SceneObject* o = handle.get();
    if (!o || o->activeFlag()) {  // destroyed, or taken out by other means since it was listed
      if (!o) skipDestroyed(key);
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      heap.pop_back();
      continue;
    }
    // The entry leaves the heap before setActive, since a take inside the enable step would change
    // what is at the front. With active false it stays, because the copy is still free.
    if (active) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      heap.pop_back();
    }
    o->setActive(active);
    return *handle;  // raises DeadObjectError if its own enable step destroyed it
  }
  engine::SceneObject& copy = makeCopy(self.initData.at(row));
  engine::Ref<engine::SceneObject> handle(copy);
  // The heap is not touched here: the next syncFree registers the entry and lists it if it is off
  // by then. No PoolEvent is added, so PoolManager::StopAll misses this copy unless its template
  // brings one.
  copies.push_back(handle);
  engine::World::current().markPersistent(*handle);
  return *handle;
}

void Pool::DisableAll() {
  Pool* self = instance().get();
  if (!self) return;
  // Sizes are taken first and entries read by index, because deactivation may run code that makes
  // the lists grow; copies added meanwhile are left alone.
  const size_t pools = self->poolList.size();
  for (size_t i = 0; i < pools; ++i) {
    const size_t n = self->poolList[i].size();
    for (size_t j = 0; j < n; ++j) {
      if (engine::SceneObject* o = self->poolList[i][j].get()) o->setActive(false);
    }
  }
}

}  // namespace Ovaro

// The slot of a configuration asset that tests set by hand as well as load.
const engine::ProcessReset kResetForTests{&Ovaro::Pool::resetForTests};
