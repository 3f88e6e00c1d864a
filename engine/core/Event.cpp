/*
 * An event resolves its data-bound listeners by method name at the moment it fires, then runs the
 * functions added in code. Reading and firing share one lookup, so a binding is accepted at load
 * only if the same search finds its method. Bindings hold weak handles, which is why firing looks
 * the target up again and copes with one that has gone.
 */
#include "engine/core/Event.h"

#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/meta/Json.h"

namespace engine {
namespace {
// The component of `target` whose type has `method`: the target itself, or on a scene object
// its first component that has it.
std::pair<void*, const meta::Method*> findCallee(Object* target, const std::string& method) {
  if (auto* so = dynamic_cast<SceneObject*>(target)) {
    for (const auto& c : so->components()) {
      const meta::TypeInfo* t = meta::typeOfObject(*c);
      // `fromObject` gives the pointer that the method of this same type is called with, so the
      // two are returned as a pair.
      if (const meta::Method* m = t ? t->findMethod(method) : nullptr) return {t->fromObject(c.get()), m};
    }
    return {nullptr, nullptr};
  }
  const meta::TypeInfo* t = meta::typeOfObject(*target);
  const meta::Method* m = t ? t->findMethod(method) : nullptr;
  return {m ? t->fromObject(target) : nullptr, m};
}
}  // namespace

Event::ListenerId Event::addListener(Listener fn) {
  ListenerId id = next_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}
void Event::removeListener(ListenerId id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}
void Event::removeAllListeners() { listeners_.clear(); }

void Event::invoke() {
  // Copies: a listener may add or remove listeners while the event runs.
  auto bindings = bindings_;
  for (const Binding& b : bindings) {
    // Looked up just before the call, so a target destroyed by an earlier listener is skipped.
    Object* target = b.target.get();
    if (!target) {
      DebugLog::warning(fmt::format("event listener '{}' skipped: its target is gone", b.method));
      continue;
    }
    auto [obj, m] = findCallee(target, b.method);
    if (!m) {
      DebugLog::warning(fmt::format("event listener skipped: '{}' has no method '{}'", target->name(), b.method));
      continue;
    }
    try {
      m->call(obj);
    } catch (const DataError&) {
      // A data error goes to the caller and ends the whole invoke; other standard exceptions are
      // logged and the loop goes on.
      throw;
    } catch (const std::exception& e) {
      DebugLog::error(fmt::format("event listener '{}' on '{}' failed: {}", b.method, target->name(), e.what()));
    }
  }
  // Copied after the bound calls: a listener added by one of them runs in this invoke, while one
  // added or removed by a code listener takes effect at the next.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) {
    try {
      fn();
    } catch (const DataError&) {
      throw;
    } catch (const std::exception& e) {
      DebugLog::error(fmt::format("event listener failed: {}", e.what()));
    }
  }
}

}  // namespace engine

namespace engine::meta {

void Codec<Event>::write(const Event& e, Json& out, WriteContext& ctx) {
  out = Json::array();
  for (const auto& b : e.bindings_) out.push_back({{"target", ctx.reference(b.target.get())}, {"method", b.method}});
}

void Codec<Event>::read(Event& e, const Json& j, ReadContext& ctx) {
  if (!j.is_array()) ctx.fail("an event is a list of {\"target\": {\"ref\": id}, \"method\": name}");
  // Reading replaces the bindings only; listeners added in code stay.
  e.bindings_.clear();
  for (const Json& b : j) {
    if (!b.is_object() || !b.contains("target") || !b.contains("method") || !b["method"].is_string())
      ctx.fail("an event listener is {\"target\": {\"ref\": id}, \"method\": name}");
    Object* target = ctx.resolve(b["target"]);
    if (!target) ctx.fail("an event listener needs a target object");
    std::string method = b["method"].get<std::string>();
    auto [obj, m] = findCallee(target, method);
    if (!m) ctx.fail("'" + target->name() + "' has no method '" + method + "'");
    // The target is stored as the data names it, not the component found, so a scene object is
    // searched again at each invoke.
    e.bindings_.push_back({Ref<Object>(target), method});
  }
}

}  // namespace engine::meta
