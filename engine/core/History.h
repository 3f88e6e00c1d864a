#pragma once
// The latest entries of a record that a long run would otherwise grow without end (requests a
// headless device keeps for tests, intents a recording host saw). Older entries are dropped in
// halves, so a push stays O(1) on average and memory stays below twice the limit.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class History {
 public:
  explicit History(size_t keep = 4096) : keep_(keep > 0 ? keep : 1) {}

  void push(T item) {
    if (items_.size() >= 2 * keep_) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(items_.size() - keep_ + 1));
    }
    items_.push_back(std::move(item));
    ++total_;
  }
  /// At least the latest `keep` entries (all of them while there are fewer), oldest first.
  [[nodiscard]] const std::vector<T>& items() const { return items_; }
  /// Every entry ever pushed, the dropped ones included.
  [[nodiscard]] uint64_t total() const { return total_; }
  [[nodiscard]] size_t keep() const { return keep_; }
  void clear() { items_.clear(); }

 private:
  size_t keep_;
  std::vector<T> items_;
  uint64_t total_ = 0;
};

}  // namespace engine
