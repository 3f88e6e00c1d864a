#include "Ovaro/Util/Copier.h"

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Ovaro {

namespace {

using engine::meta::Member;
using engine::meta::MemberKind;

// The public member of `type` called `name` of the given kind, or nullptr.
const Member* publicMember(const engine::meta::TypeInfo& type, const std::string& name, MemberKind kind) {
  for (const Member& m : type.members) {
    if (m.name == name && m.kind == kind && m.marks.isPublic) return &m;
  }
  return nullptr;
}

// Reads `member` of `from` into `value`; false when it cannot be read.
bool read(const Member& member, const void* from, std::any& value) {
  if (!member.readable || !member.get) return false;
  try {
    value = member.get(from);
    return true;
  } catch (...) {
    return false;
  }
}

// Writes `value` into `to` through `member`; false when the member has no setter or the write throws
// (a setter's own error, or a value of another type).
bool write(const Member& member, void* to, const std::any& value) {
  if (!member.set) return false;
  try {
    member.set(to, value);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void Copier::Copy(const engine::SceneObject& from, engine::SceneObject& to) {
  auto [fromType, fromPtr] = describe(from);
  auto [toType, toPtr] = describe(to);
  copyMembers(*fromType, fromPtr, *toType, const_cast<void*>(toPtr));
  logSuccess();
}

void Copier::copyMembers(const engine::meta::TypeInfo& fromType, const void* from, const engine::meta::TypeInfo& toType,
                         void* to) {
  // Every member is looked up by name on each call: the lists are short and nothing is cached.
  for (const Member& property : fromType.members) {
    if (property.kind != MemberKind::Property || !property.marks.isPublic || property.marks.obsolete) continue;
    const Member* target = publicMember(toType, property.name, MemberKind::Property);
    std::any value;
    bool readOk = read(property, from, value);
    if (target && (!target->writable || !target->set)) continue;  // read-only on the target: nothing to copy
    // A property that the target type lacks, or that cannot be read, is not written either: say so.
    if (!target || !readOk || !write(*target, to, value)) {
      engine::DebugLog::info("property writing error: " + property.name);
    }
  }
  for (const Member& field : fromType.members) {
    if (field.kind != MemberKind::Field || !field.marks.isPublic) continue;
    const Member* target = publicMember(toType, field.name, MemberKind::Field);
    std::any value;
    bool readOk = read(field, from, value);
    if (!target || !readOk || !write(*target, to, value)) {
      engine::DebugLog::info("field writting error: " + field.name);
    }
  }
}

void Copier::logSuccess() { engine::DebugLog::info("Copy sucessful!"); }

}  // namespace Ovaro
