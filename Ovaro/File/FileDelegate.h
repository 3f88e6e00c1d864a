#pragma once
// The save-on-exit hub: a persistent scene object made by the first File::Open. It raises onQuit
// when the application quits and onPause when it pauses (true) or resumes (false); the records that
// File::Open registered save themselves from those events, in the order they were first opened.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Ovaro/Core/Singleton.h"

namespace Ovaro {

/// Handlers called in the order they were subscribed.
template <class... A>
class FileEvent {
 public:
  using Handler = std::function<void(A...)>;
  using Id = size_t;

  Id subscribe(Handler handler) {
    handlers_.emplace_back(next_, std::move(handler));
    return next_++;
  }
  void unsubscribe(Id id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  [[nodiscard]] size_t size() const { return handlers_.size(); }

  /// A handler that throws is logged and the others still run: one record that cannot be saved
  /// must not keep the rest from being saved.
  void invoke(A... args) const {
    auto copy = handlers_;  // handlers may subscribe or unsubscribe while they run
    for (auto& [id, handler] : copy) {
      try {
        handler(args...);
      } catch (const std::exception& e) {
        engine::DebugLog::error(std::string("[File] a save handler failed: ") + e.what());
      }
    }
  }

 private:
  std::vector<std::pair<Id, Handler>> handlers_;
  Id next_ = 1;
};

class FileDelegate : public Scripton<FileDelegate> {
 public:
  struct Data {
    Data(std::string path_, std::string jsonData_) : path(std::move(path_)), jsonData(std::move(jsonData_)) {}
    std::string path;      // the full save-file path
    std::string jsonData;  // the record's JSON text when it was first opened
  };

  FileDelegate();

  FileEvent<bool> onPause;
  FileEvent<> onQuit;
  std::vector<Data> openedFiles;

 protected:
  void onAppPause(bool paused) override { onPause.invoke(paused); }
  void onAppQuit() override { onQuit.invoke(); }
};

}  // namespace Ovaro
