#pragma once
// An SDK event: handlers are added and removed like the adapter's static handlers (by the function
// itself), or as any callable with a token. Raising calls a snapshot of the handlers, so a handler
// may remove itself, destroy its ad or add new handlers while it runs.
#include <cstdint>
#include <functional>
#include <vector>

namespace admob {

template <class... A>
class Event {
 public:
  using Function = void (*)(A...);
  using Handler = std::function<void(A...)>;
  using Token = uint64_t;

  /// Adds a plain function; remove(fn) takes it away again.
  void add(Function fn) { entries_.push_back({0, fn, Handler(fn)}); }
  /// Removes the first entry of `fn` (one add, one remove).
  void remove(Function fn) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->fn == fn) {
        entries_.erase(it);
        return;
      }
  }
  /// Adds any callable; unsubscribe(token) takes it away again.
  Token subscribe(Handler h) {
    Token t = ++lastToken_;
    entries_.push_back({t, nullptr, std::move(h)});
    return t;
  }
  void unsubscribe(Token t) {
    std::erase_if(entries_, [&](const Entry& e) { return e.token == t && t != 0; });
  }

  void raise(A... args) const {
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) e.handler(args...);
  }
  [[nodiscard]] size_t count() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    Token token;
    Function fn;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Token lastToken_ = 0;
};

}  // namespace admob
