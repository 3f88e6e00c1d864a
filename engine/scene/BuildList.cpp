/*
 * Reads the ordered list of scene paths from the build file and looks scenes up by name or
 * position.
 */
#include "engine/scene/BuildList.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Asset.h"
#include "engine/core/JsonFile.h"
#include "engine/meta/DataError.h"

namespace engine {

void BuildList::load() {
  const std::string rel = "scenes/build.json";
  Json j = readJsonFile(Assets::resolve(rel), rel);
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw DataError(rel, "", "scenes", "the build list holds {\"scenes\": [\"scenes/A.json\", ...]}");
  std::vector<std::string> paths;
  for (const Json& p : j["scenes"]) {
    if (!p.is_string()) throw DataError(rel, "", "scenes", "expected scene paths");
    paths.push_back(p.get<std::string>());
  }
  // Replaced only after each entry has passed, so a bad file leaves the earlier list as it was.
  paths_ = std::move(paths);
}

int BuildList::indexOf(std::string_view name) const {
  // The first match wins when two folders hold the same file name. scenes/A.json is found as A or
  // by its full path.
  for (size_t i = 0; i < paths_.size(); ++i)
    if (std::filesystem::path(paths_[i]).stem().string() == name || paths_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string BuildList::nameAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= paths_.size()) return {};
  return std::filesystem::path(paths_[static_cast<size_t>(index)]).stem().string();
}

}  // namespace engine
