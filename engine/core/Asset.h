#pragma once
// Assets are read-only data loaded from files under the assets folder (sprites, sounds, templates)
// and cached for the process. A type T derived from Asset provides
//   static std::shared_ptr<T> loadAsset(const Json& request, const std::filesystem::path& file);
// where request is {"asset": "relative/path", ...options}.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/meta/Json.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  Json request;      // how it was asked for; written back when a scene is saved or cloned
  std::string path;  // relative to the assets folder
  std::string name;  // file name without extension
};

class Assets {
 public:
  /// The assets folder. Set once by the program (and by test fixtures).
  static void setRoot(std::filesystem::path root);
  static const std::filesystem::path& root();
  /// The file for a relative path; rejects absolute paths and ".." so data cannot reach
  /// outside the assets folder. Throws std::runtime_error.
  static std::filesystem::path resolve(std::string_view relative);

  /// The asset that `request` ({"asset": path, ...options}) names, loaded once and cached.
  template <class T>
  static std::shared_ptr<T> loadSpec(const Json& request) {
    std::string key = std::string(typeid(T).name()) + '|' + request.dump();
    {
      std::lock_guard lock(mutex());
      auto& c = cache();
      if (auto it = c.find(key); it != c.end()) return std::static_pointer_cast<T>(it->second);
    }
    std::string rel = request.at("asset").get<std::string>();
    std::shared_ptr<T> a = T::loadAsset(request, resolve(rel));
    a->request = request;
    a->path = rel;
    if (a->name.empty()) a->name = std::filesystem::path(rel).stem().string();  // a loader may name it
    std::lock_guard lock(mutex());
    cache()[key] = a;
    return a;
  }
  template <class T>
  static std::shared_ptr<T> load(std::string_view relative) {
    return loadSpec<T>(Json{{"asset", std::string(relative)}});
  }
  static void clearCache();

 private:
  static std::mutex& mutex();
  static std::map<std::string, std::shared_ptr<Asset>>& cache();
};

}  // namespace engine
