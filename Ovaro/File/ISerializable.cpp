/*
 * Collects the functions that empty each record type's static instance, so that tests can run them
 * all and then have File forget.
 */
#include "Ovaro/File/ISerializable.h"

#include "Ovaro/File/File.h"
#include "engine/core/ProcessState.h"

#include <algorithm>
#include <vector>

namespace Ovaro {
namespace {
// Built on first call, so it is ready even during static initialization.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> r;
  return r;
}
}  // namespace

void SerializableBase::addInstanceReset(void (*reset)()) {
  auto& r = resets();
  // A type read again after a reset passes the same function again; it stays listed once.
  if (std::find(r.begin(), r.end(), reset) == r.end()) r.push_back(reset);
}

void SerializableBase::resetInstancesForTests() {
  for (auto reset : resets()) reset();
  File::forgetForTests();
}
const engine::ProcessReset kResetForTests{&SerializableBase::resetInstancesForTests};

}  // namespace Ovaro
