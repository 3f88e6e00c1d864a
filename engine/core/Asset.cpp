#include "engine/core/Asset.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {
std::filesystem::path& rootPath() {
  static std::filesystem::path p = [] {
    if (const char* env = std::getenv("TAMBLE_ASSETS")) return std::filesystem::path(env);
    return std::filesystem::path("assets");
  }();
  return p;
}
}  // namespace

void Assets::setRoot(std::filesystem::path root) { rootPath() = std::move(root); }
const std::filesystem::path& Assets::root() { return rootPath(); }

std::filesystem::path Assets::resolve(std::string_view relative) {
  std::filesystem::path p(relative);
  if (relative.empty() || p.is_absolute())
    throw std::runtime_error("asset path must be relative: '" + std::string(relative) + "'");
  for (const auto& part : p)
    if (part == "..")
      throw std::runtime_error("asset path may not leave the assets folder: '" + std::string(relative) + "'");
  return root() / p;
}

std::mutex& Assets::mutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<Asset>>& Assets::cache() {
  static std::map<std::string, std::shared_ptr<Asset>> c;
  return c;
}
void Assets::clearCache() {
  std::lock_guard lock(mutex());
  cache().clear();
}

}  // namespace engine
