#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The scenes of the build, in order: assets/scenes/build.json lists their paths.
class BuildList {
 public:
  void load();  // from the assets folder; throws DataError on bad data
  void set(std::vector<std::string> paths) { paths_ = std::move(paths); }
  [[nodiscard]] const std::vector<std::string>& paths() const { return paths_; }
  /// Index of the scene named `name` (file name without extension), or -1.
  [[nodiscard]] int indexOf(std::string_view name) const;
  [[nodiscard]] std::string nameAt(int index) const;

 private:
  std::vector<std::string> paths_;
};

}  // namespace engine
