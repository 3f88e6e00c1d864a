#pragma once
// A scene-object template: an authored object tree stored as an asset (assets/templates/*.json)
// and cloned into scenes. The file holds {"object": {...}} in the scene file's object format.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/meta/Json.h"

namespace engine {

class Template final : public Asset {
 public:
  Json object;  // the root object's description
  [[nodiscard]] const std::string& objectName() const { return objectName_; }

  static std::shared_ptr<Template> loadAsset(const Json& request, const std::filesystem::path& file);
  /// A template made in code from an object description.
  static std::shared_ptr<Template> fromJson(Json object, std::string name = "template");

 private:
  std::string objectName_;
};

}  // namespace engine
