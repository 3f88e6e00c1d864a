#pragma once
// An event with listeners bound in scene data (a target object or component and a method name,
// called through its type's member list) and listeners added in code. Invoking calls the bound
// listeners first, in order, then the code listeners, in the order they were added.
#include <functional>
#include <string>
#include <vector>

#include "engine/codec/Codecs.h"
#include "engine/core/Object.h"
#include "engine/meta/Meta.h"

namespace engine {

class Event {
 public:
  struct Binding {
    Ref<Object> target;  // a component, or a scene object (its first component with the method)
    std::string method;
  };
  using Listener = std::function<void()>;
  using ListenerId = size_t;

  ListenerId addListener(Listener fn);
  void removeListener(ListenerId id);
  void removeAllListeners();  // code listeners only; bindings are data
  void bind(Ref<Object> target, std::string method) { bindings_.push_back({target, std::move(method)}); }
  [[nodiscard]] const std::vector<Binding>& bindings() const { return bindings_; }
  [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

  /// Calls every listener. A bound target that is gone, or lacks the method, is skipped with a
  /// warning; a listener that throws stops nothing else.
  void invoke();

 private:
  friend struct meta::Codec<Event>;
  std::vector<Binding> bindings_;
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId next_ = 1;
};

}  // namespace engine

namespace engine::meta {
// [{"target": {"ref": "id"}, "method": "OnClick_Start"}, ...]
template <>
struct Codec<Event> {
  static void write(const Event& e, Json& out, WriteContext& ctx);
  static void read(Event& e, const Json& j, ReadContext& ctx);
};
}  // namespace engine::meta
