#pragma once
// Configuration assets: authored data objects in assets/Resources/<Name>.json, loaded by name
// the first time they are asked for and kept for the process.
//   {"type": "Ovaro.Audio", "fields": {...}}
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/meta/Meta.h"

namespace engine {

/// Base of configuration assets. The asset's name is its file name.
class ConfigAsset : public Object {
 public:
  ~ConfigAsset() override = default;
  [[nodiscard]] const std::string& name() const override { return name_; }
  void setName(std::string name) override { name_ = std::move(name); }

 private:
  std::string name_;
};

class ResourceLoader {
 public:
  /// The configuration asset `name` if it exists and is a T; nullptr otherwise, and nothing is
  /// logged. Bad data in an existing file throws DataError naming the file and field.
  template <class T>
  static T* load(std::string_view name) {
    return dynamic_cast<T*>(loadObject(name));
  }
  static Object* loadObject(std::string_view name);
  /// Forgets loaded assets (tests).
  static void clear();
};

}  // namespace engine
