/*
 * Holds the process-wide table of described types and uses it to move member values between
 * objects and JSON. Registration fills the table through addType; lookups then find a type by its
 * C++ identity or its full name. readMembers and writeMembers walk the member list of the type
 * they are given and leave each value to that member's own read or write function, which may come
 * back here for nested records.
 */
#include "engine/meta/Meta.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/meta/Json.h"

namespace engine::meta {
namespace {

// Written only by registerTypes at start-up, before other threads run; read from any thread after.
struct Registry {
  // Owns the TypeInfo objects. The other two containers hold plain pointers into it, which survive
  // rehashing because each TypeInfo has its own heap allocation.
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byCpp;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::vector<const TypeInfo*> ordered;
};
Registry& registry() {
  // no reset: types are registered once per process
  static Registry r;
  return r;
}

}  // namespace

const Member* TypeInfo::findMember(std::string_view n) const {
  for (const Member& m : members)
    if (m.name == n) return &m;
  return nullptr;
}
const Method* TypeInfo::findMethod(std::string_view n) const {
  // Later entries are the derived type's own, so they win over inherited ones of the same name.
  for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    if (it->name == n) return &*it;
  return nullptr;
}
// The walk starts at the type itself, so a type derives from itself. Comparing addresses is enough
// because the registry keeps one TypeInfo per C++ type.
bool TypeInfo::derivesFrom(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const TypeInfo* findType(std::string_view fullName) {
  auto& r = registry();
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}
std::vector<const TypeInfo*> allTypes() {
  auto& r = registry();
  return r.ordered;
}

namespace detail {
TypeInfo* lookupCpp(std::type_index cpp) {
  auto& r = registry();
  auto it = r.byCpp.find(cpp);
  return it == r.byCpp.end() ? nullptr : it->second.get();
}
TypeInfo* addType(std::unique_ptr<TypeInfo> info) {
  auto& r = registry();
  // Checked before byCpp gets a slot, so a name clash throws with the registry unchanged.
  if (auto it = r.byName.find(info->fullName); it != r.byName.end() && it->second->cppType != info->cppType) {
    throw std::logic_error("type name " + info->fullName + " is taken by " + cppName(it->second->cppType) +
                           "; cannot register " + cppName(info->cppType) + " under it");
  }
  auto& slot = r.byCpp[info->cppType];
  // Registering the same C++ type again drops the new description and returns the first, so
  // pointers already handed out stay valid.
  if (!slot) {
    slot = std::move(info);
    r.byName[slot->fullName] = slot.get();
    r.ordered.push_back(slot.get());
  }
  return slot.get();
}
std::string cppName(std::type_index cpp) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(cpp.name(), nullptr, nullptr, &status),
                                                  std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(cpp.name());
}
void notRegistered(std::type_index cpp) {
  throw std::logic_error("type " + cppName(cpp) +
                         " is not registered (its module's registerTypes registers it, before any use)");
}
std::string shortNameOf(std::string_view fullName) {
  // "Ovaro.Audio+Data" is cut at the '+', giving "Data"; a name without separators is returned
  // whole.
  size_t cut = fullName.find_last_of(".+:");
  return std::string(cut == std::string_view::npos ? fullName : fullName.substr(cut + 1));
}

}  // namespace detail

Object* ReadContext::resolve(const Json& ref) {
  (void)ref;
  fail("references are not allowed here");
}

void readMembers(const TypeInfo& type, void* obj, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.fail(std::string("expected an object, found ") + j.type_name());
  std::string outerField = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Rebuilt from outerField for each key, since a nested read may change ctx.field: key "b"
    // inside "a" reports as "a.b".
    ctx.field = outerField.empty() ? it.key() : outerField + "." + it.key();
    const Member* m = type.findMember(it.key());
    // A member that exists but is not serialised counts as unknown too.
    if (!m || !m->marks.serialized || !m->read) {
      if (ctx.rejectUnknown) ctx.fail("unknown field of " + type.fullName);
      continue;
    }
    m->read(obj, it.value(), ctx);
  }
  // Runs after the values are read, so obj is already partly filled when a missing field throws.
  if (ctx.requireAll)
    for (const Member& m : type.members)
      if (m.marks.serialized && m.write && m.read && !m.marks.isStatic && !m.marks.addedLater && !j.contains(m.name)) {
        ctx.field = outerField.empty() ? m.name : outerField + "." + m.name;
        ctx.fail("missing field of " + type.fullName);
      }
  ctx.field = outerField;
}

void writeMembers(const TypeInfo& type, const void* obj, Json& out, WriteContext& ctx) {
  // A type with nothing to write still gives {} and not null.
  out = Json::object();
  for (const Member& m : type.members)
    if (m.marks.serialized && m.write && !m.marks.isStatic) m.write(obj, out[m.name], ctx);
}

Json writeMembers(const TypeInfo& type, const void* obj, WriteContext& ctx) {
  Json j;
  writeMembers(type, obj, j, ctx);
  return j;
}

}  // namespace engine::meta
