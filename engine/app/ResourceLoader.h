#pragma once
// Configuration assets: authored data objects in assets/Resources/<Name>.json, loaded by name
// the first time they are asked for and kept for the process.
//   {"type": "Ovaro.Audio", "fields": {...}}
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/meta/DataError.h"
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
  /// The configuration asset `name` if it exists; nullptr when there is no such file, and nothing
  /// is logged. Bad data in an existing file throws DataError naming the file and field, and so
  /// does a file whose type is not T: a wrongly typed asset is never silently replaced by defaults.
  template <class T>
  static T* load(std::string_view name) {
    Object* o = loadObject(name);
    if (!o) return nullptr;
    if (T* t = dynamic_cast<T*>(o)) return t;
    throw wrongType(name, *o, meta::typeOf<T>().fullName);
  }
  /// The configuration asset `name`, of whichever asset type its file names; nullptr when there is
  /// no such file. A file naming a type that is not a configuration asset throws DataError.
  static ConfigAsset* loadObject(std::string_view name);
  /// Forgets loaded assets (tests).
  static void clear();

 private:
  static DataError wrongType(std::string_view name, const Object& found, const std::string& wanted);
};

}  // namespace engine
