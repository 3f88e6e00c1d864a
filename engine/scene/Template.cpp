/*
 * Wraps an object description as an asset; loadAsset() checks the file's shape, then leaves the
 * rest to fromJson().
 */
#include "engine/scene/Template.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonFile.h"
#include "engine/meta/DataError.h"

namespace engine {

std::shared_ptr<Template> Template::loadAsset(const Json& request, const std::filesystem::path& file) {
  std::string rel = request.at("asset").get<std::string>();
  Json j = readJsonFile(file, rel);
  if (!j.is_object() || !j.contains("object") || !j["object"].is_object())
    throw DataError(rel, "", "", "a template file holds {\"object\": {...}}");
  auto t = fromJson(std::move(j["object"]), std::filesystem::path(rel).stem().string());
  return t;
}

const Json& Template::object() const {
  static const Json kNone;
  // A template made without a description answers with a shared null value, so a reference can
  // still be returned.
  return object_ ? *object_ : kNone;
}

std::shared_ptr<Template> Template::fromJson(Json object, std::string name) {
  auto t = std::make_shared<Template>();
  // Must run before `object` and `name` are moved from below. A missing or non-string "name" falls
  // back to the template's own.
  t->objectName_ = object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>() : name;
  t->object_ = std::make_shared<const Json>(std::move(object));
  t->name = std::move(name);
  return t;
}

}  // namespace engine
