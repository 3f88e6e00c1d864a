/*
 * Turns a name into a settings object: a cache lookup, then a size-limited read, a JSON parse, a
 * factory picked by the file's "type" and a fill from its "fields". The cache owns each object and
 * callers get plain pointers into it. An object is cached only once its fields are read, so a
 * missing file or a throw caches nothing and the next call tries the disk again.
 */
#include "engine/app/ResourceLoader.h"

#include <map>

#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SafeFiles.h"
#include "engine/meta/Json.h"
#include "engine/meta/JsonText.h"

namespace engine {
namespace {
constexpr size_t kMaxAssetBytes = size_t{16} << 20;  // far above any authored settings file
// std::less<> lets find() take a string_view without building a string.
std::map<std::string, std::unique_ptr<ConfigAsset>, std::less<>>& loaded() {
  static std::map<std::string, std::unique_ptr<ConfigAsset>, std::less<>> m;
  return m;
}
}  // namespace

ConfigAsset* ResourceLoader::loadObject(std::string_view name) {
  auto& m = loaded();
  if (auto it = m.find(name); it != m.end()) return it->second.get();
  const std::string object(name);
  std::string rel = "Resources/" + std::string(name) + ".json";
  std::filesystem::path path;
  try {
    // A name that fails to resolve counts as an absent asset, not as bad data.
    path = Assets::resolve(rel);
  } catch (const std::exception&) {
    return nullptr;
  }
  std::string text;
  if (std::error_code ec = readRegularFile(path, text, kMaxAssetBytes)) {
    if (ec == std::errc::no_such_file_or_directory) return nullptr;
    throw DataError(rel, object, "", "the asset " + describeReadError(ec, kMaxAssetBytes));
  }
  Json j;
  if (std::string why; !parseJson(text, j, why)) throw DataError(rel, object, "", why);
  // The order matters: contains() and the lookup run only once j is known to be an object.
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    throw DataError(rel, std::string(name), "type", "a configuration asset holds {\"type\": ..., \"fields\": {...}}");
  const meta::TypeInfo* type = meta::findType(j["type"].get<std::string>());
  if (!type || !type->factory)
    throw DataError(rel, std::string(name), "type", "unknown asset type '" + j["type"].get<std::string>() + "'");
  std::unique_ptr<Object> made = type->factory();
  // Any registered type can be made, but only a configuration asset has a name of its own to take
  // (a component's name is its object's, and it has none here).
  auto* asset = dynamic_cast<ConfigAsset*>(made.get());
  // `made` still owns the object here, so this throw frees it.
  if (!asset) throw DataError(rel, object, "type", "'" + type->fullName + "' is not a configuration asset type");
  std::unique_ptr<ConfigAsset> obj(asset);
  (void)made.release();  // obj owns it now
  obj->setName(object);
  // Without "fields" the object keeps the values its factory gave it.
  if (j.contains("fields")) {
    meta::ReadContext ctx;
    ctx.file = rel;
    ctx.object = std::string(name);
    meta::readMembers(*type, type->fromObject(obj.get()), j["fields"], ctx);
  }
  // Taken before the move, which leaves obj null.
  ConfigAsset* raw = obj.get();
  m.emplace(object, std::move(obj));
  return raw;
}

DataError ResourceLoader::wrongType(std::string_view name, const Object& found, const std::string& wanted) {
  const meta::TypeInfo* type = meta::typeOfObject(found);
  return DataError("Resources/" + std::string(name) + ".json", std::string(name), "type",
                   "is a '" + (type ? type->fullName : std::string("?")) + "', expected a '" + wanted + "'");
}

// Destroys the cached objects, so pointers from earlier loads dangle afterwards.
void ResourceLoader::clear() { loaded().clear(); }
const engine::ProcessReset kResetForTests{&ResourceLoader::clear};

}  // namespace engine
