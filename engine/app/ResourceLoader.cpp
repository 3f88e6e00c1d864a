#include "engine/app/ResourceLoader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Asset.h"

namespace engine {
namespace {
std::map<std::string, std::unique_ptr<Object>, std::less<>>& loaded() {
  static std::map<std::string, std::unique_ptr<Object>, std::less<>> m;
  return m;
}
}  // namespace

Object* ResourceLoader::loadObject(std::string_view name) {
  auto& m = loaded();
  if (auto it = m.find(name); it != m.end()) return it->second.get();
  std::string rel = "Resources/" + std::string(name) + ".json";
  std::filesystem::path path;
  try {
    path = Assets::resolve(rel);
  } catch (const std::exception&) {
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream ss;
  ss << in.rdbuf();
  Json j = Json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) throw DataError(rel, std::string(name), "", "malformed JSON");
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    throw DataError(rel, std::string(name), "type", "a configuration asset holds {\"type\": ..., \"fields\": {...}}");
  const meta::TypeInfo* type = meta::findType(j["type"].get<std::string>());
  if (!type || !type->factory)
    throw DataError(rel, std::string(name), "type", "unknown asset type '" + j["type"].get<std::string>() + "'");
  std::unique_ptr<Object> obj = type->factory();
  obj->setName(std::string(name));
  if (j.contains("fields")) {
    meta::ReadContext ctx;
    ctx.file = rel;
    ctx.object = std::string(name);
    meta::readMembers(*type, type->fromObject(obj.get()), j["fields"], ctx);
  }
  Object* raw = obj.get();
  m.emplace(std::string(name), std::move(obj));
  return raw;
}

void ResourceLoader::clear() { loaded().clear(); }

}  // namespace engine
