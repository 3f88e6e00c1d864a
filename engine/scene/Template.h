#pragma once
// A scene-object template: an authored object tree stored as an asset (assets/templates/*.json)
// and cloned into scenes. The file holds {"object": {...}} in the scene file's object format.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/meta/JsonFwd.h"

namespace engine {

class Template final : public Asset {
 public:
  /// The root object's description.
  [[nodiscard]] const Json& object() const;
  [[nodiscard]] const std::string& objectName() const { return objectName_; }

  static std::shared_ptr<Template> loadAsset(const Json& request, const std::filesystem::path& file);
  /// A template made in code from an object description.
  static std::shared_ptr<Template> fromJson(Json object, std::string name = "template");

 private:
  std::string objectName_;
  std::shared_ptr<const Json> object_;  // by pointer: this header is included far and wide
};

}  // namespace engine
