#pragma once
// Assets are read-only data loaded from files under the assets folder (sprites, sounds, templates)
// and cached for the process. A type T derived from Asset provides
//   static std::shared_ptr<T> loadAsset(const Json& request, const std::filesystem::path& file);
// where request is {"asset": "relative/path", ...options}.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/codec/Codecs.h"
#include "engine/meta/JsonFwd.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset();
  /// How it was asked for; written back when a scene is saved or cloned.
  [[nodiscard]] const Json& request() const;
  std::string path;  // relative to the assets folder
  std::string name;  // file name without extension

 private:
  friend class Assets;
  std::shared_ptr<const Json> request_;  // held by pointer: this header is included far and wide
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
    return std::static_pointer_cast<T>(loadCached(typeid(T), request, &loadAs<T>));
  }
  template <class T>
  static std::shared_ptr<T> load(std::string_view relative) {
    return std::static_pointer_cast<T>(loadCachedPath(typeid(T), relative, &loadAs<T>));
  }
  static void clearCache();

 private:
  using Loader = std::shared_ptr<Asset> (*)(const Json& request, const std::filesystem::path& file);
  template <class T>
  static std::shared_ptr<Asset> loadAs(const Json& request, const std::filesystem::path& file) {
    return T::loadAsset(request, file);
  }
  static std::shared_ptr<Asset> loadCached(const std::type_info& type, const Json& request, Loader load);
  static std::shared_ptr<Asset> loadCachedPath(const std::type_info& type, std::string_view relative, Loader load);
  static std::mutex& mutex();
  static std::map<std::string, std::shared_ptr<Asset>>& cache();
};

namespace meta {
namespace detail {
void writeAsset(const Asset* a, Json& out);
/// The asset that {"asset": path, ...} or a plain path names, through `load`; failures name the
/// file and field that refer to it.
[[nodiscard]] std::shared_ptr<Asset> readAsset(const Json& j, ReadContext& ctx,
                                               const std::function<std::shared_ptr<Asset>(const Json&)>& load);
}  // namespace detail

// Assets by path under assets/: {"asset": "sprites/note.png", ...options} or a plain path string.
template <class T>
requires std::is_base_of_v<Asset, T>
struct Codec<std::shared_ptr<T>> {
  static void write(const std::shared_ptr<T>& v, Json& out, WriteContext&) { detail::writeAsset(v.get(), out); }
  static void read(std::shared_ptr<T>& v, const Json& j, ReadContext& ctx) {
    if (detail::isNull(j)) {
      v.reset();
      return;
    }
    v = std::static_pointer_cast<T>(detail::readAsset(
        j, ctx, [](const Json& request) -> std::shared_ptr<Asset> { return Assets::loadSpec<T>(request); }));
  }
};

}  // namespace meta

}  // namespace engine
