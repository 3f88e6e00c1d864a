#include "engine/core/Transcript.h"

#include <cmath>
#include <mutex>

#include "engine/core/World.h"
#include "engine/meta/Json.h"

namespace engine {
namespace {
std::mutex& mutex() {
  // no reset: guards the sink
  static std::mutex m;
  return m;
}
Transcript::Sink& sink() {
  // no reset: the run's transcript output, set by the program or a test
  static Transcript::Sink s;
  return s;
}
}  // namespace

void Transcript::setSink(Sink s) {
  std::lock_guard lock(mutex());
  sink() = std::move(s);
}

bool Transcript::enabled() {
  std::lock_guard lock(mutex());
  return static_cast<bool>(sink());
}

void Transcript::emit(std::string_view event) { emit(event, Json::object()); }

void Transcript::emit(std::string_view event, const Json& fields) {
  // The lock is held while the sink runs and std::mutex is not recursive, so a sink must not call
  // back into this class.
  std::lock_guard lock(mutex());
  if (!sink()) return;
  Json line = Json::object();
  double t = World::exists() ? World::current().time().realTime : 0.0;
  line["t"] = std::round(t * 1000.0) / 1000.0;
  line["event"] = std::string(event);
  // A field named t or event replaces the value set above; fields that are no object add nothing.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  sink()(line);
}

}  // namespace engine
