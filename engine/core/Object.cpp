#include "engine/core/Object.h"

#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"

namespace engine {
namespace {

detail::HandleTable& table() {
  if (!detail::handleTable) detail::handleTable = new detail::HandleTable;
  return *detail::handleTable;
}

}  // namespace

Object::Object() {
  detail::HandleTable& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
    detail::handleSlots = t.slots.data();
    detail::handleCount = t.slots.size();
  }
  detail::HandleSlot& s = t.slots[index];
  s.object = this;
  if (++s.generation == 0) s.generation = 1;
  id_ = {index, s.generation};
}

Object::~Object() {
  detail::HandleTable& t = table();
  detail::HandleSlot& s = t.slots[id_.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;  // old handles stop matching at once
  t.free.push_back(id_.index);
}

const std::string& Object::name() const {
  static const std::string none;
  return none;
}

}  // namespace engine

namespace engine::meta {
const TypeInfo* typeOfObject(const Object& o) { return detail::lookupCpp(typeid(o)); }

// The default reference of a write is the object's live handle (copies within the process); it is
// the objects' own form, so it is defined with them.
Json WriteContext::reference(const Object* o) {
  if (!o) return nullptr;
  return Json{{"live", {o->id().index, o->id().generation}}};
}
}  // namespace engine::meta
