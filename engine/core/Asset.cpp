#include "engine/core/Asset.h"

#include "engine/meta/Json.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {
std::filesystem::path& rootPath() {
  // no reset: the assets folder, set at start-up
  static std::filesystem::path p = [] {
    if (const char* env = std::getenv("TAMBLE_ASSETS")) return std::filesystem::path(env);
    return std::filesystem::path("assets");
  }();
  return p;
}
}  // namespace

// Cache keys hold relative paths only, so assets loaded under the former root stay in use until
// clearCache.
void Assets::setRoot(std::filesystem::path root) { rootPath() = std::move(root); }
const std::filesystem::path& Assets::root() { return rootPath(); }

std::filesystem::path Assets::resolve(std::string_view relative) {
  std::filesystem::path p(relative);
  if (relative.empty() || p.is_absolute())
    throw std::runtime_error("asset path must be relative: '" + std::string(relative) + "'");
  // Whole components are compared: "a..b.png" passes, while "sprites/../x.png" is refused though
  // it would stay inside.
  for (const auto& part : p)
    if (part == "..")
      throw std::runtime_error("asset path may not leave the assets folder: '" + std::string(relative) + "'");
  return root() / p;
}

Asset::~Asset() = default;

const Json& Asset::request() const {
  static const Json kNone;
  return request_ ? *request_ : kNone;
}

std::shared_ptr<Asset> Assets::loadCached(const std::type_info& type, const Json& request, Loader load) {
  // The type name keeps one file loaded as two types apart, which the static casts in the header
  // rely on; differing options also get their own entry.
  std::string key = std::string(type.name()) + '|' + request.dump();
  {
    std::lock_guard lock(mutex());
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
  }
  std::string rel = request.at("asset").get<std::string>();
  // Runs without the lock, because a loader may load further assets and the mutex is not
  // recursive. If it throws, nothing is cached and the next call tries again.
  std::shared_ptr<Asset> a = load(request, resolve(rel));
  a->request_ = std::make_shared<const Json>(request);
  a->path = rel;
  if (a->name.empty()) a->name = std::filesystem::path(rel).stem().string();  // a loader may name it
  std::lock_guard lock(mutex());
  cache()[key] = a;
  return a;
}

std::shared_ptr<Asset> Assets::loadCachedPath(const std::type_info& type, std::string_view relative, Loader load) {
  return loadCached(type, Json{{"asset", std::string(relative)}}, load);
}

std::mutex& Assets::mutex() {
  // no reset: guards the cache
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<Asset>>& Assets::cache() {
  // no reset: assets are read-only; a test that writes asset files clears it (Assets::clearCache)
  static std::map<std::string, std::shared_ptr<Asset>> c;
  return c;
}
// Only the cache's share is dropped: holders keep their objects, and the next load makes a new
// one.
void Assets::clearCache() {
  std::lock_guard lock(mutex());
  cache().clear();
}

}  // namespace engine

namespace engine::meta::detail {

void writeAsset(const Asset* a, Json& out) {
  if (a)
    out = a->request();
  else
    out = nullptr;
}

std::shared_ptr<Asset> readAsset(const Json& j, ReadContext& ctx,
                                 const std::function<std::shared_ptr<Asset>(const Json&)>& load) {
  Json request = j.is_string() ? Json{{"asset", j}} : j;
  // The contains test comes before the subscript, which on a non-const object would insert a
  // missing key.
  if (!request.is_object() || !request.contains("asset") || !request["asset"].is_string())
    ctx.fail("expected an asset reference {\"asset\": \"path\"}");
  try {
    return load(request);
  } catch (const std::exception& e) {
    // The asset's own error names the asset; the file and field that name it are what a reader
    // needs to find the reference.
    ctx.fail(e.what());
  }
}

}  // namespace engine::meta::detail
