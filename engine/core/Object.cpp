#include "engine/core/Object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty, so index 0 is never live
  std::vector<uint32_t> free;
};

// Never destroyed, for the same reason: objects may die after static destruction has begun.
Table& table() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

Object::Object() {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.object = this;
  if (++s.generation == 0) s.generation = 1;
  id_ = {index, s.generation};
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;  // old handles stop matching at once
  t.free.push_back(id_.index);
}

const std::string& Object::name() const {
  static const std::string none;
  return none;
}

namespace detail {
Object* lookup(ObjectId id) {
  const Table& t = table();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace detail

}  // namespace engine
