#pragma once
// Reads object trees from scene and template data and makes them, in two passes: first every
// object and component (so references can point forwards), then every field. Nothing is brought
// to life here; on bad data everything made so far is released and a DataError names the file,
// the object and the field.
//
// Object format:
//   {"id": "notes", "name": "Notes", "active": true, "tag": "T", "layer": 0,
//    "position": [x, y, z], "rotation": [x, y, z, w] | "euler": [x, y, z], "scale": [x, y, z],
//    "template": "templates/Note.json",      (optional: start from a template's object)
//    "components": [{"type": "NoteTamble", "id": "n1", "enabled": true, "fields": {...}}],
//    "children": [ ...objects... ]}
// References in fields: {"ref": "id"} names an object or a component of the same file.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/meta/Json.h"

namespace engine {

class World;
class Scene;
class SceneObject;
class Transform;
class Object;
class Component;

class SceneBuilder {
 public:
  SceneBuilder(World& world, std::string file);
  ~SceneBuilder();

  /// Reads a scene file ({"objects": [...]}) from the assets folder.
  void parseFile(const std::string& relativePath);
  /// Takes an array of object descriptions.
  void parse(const Json& objects);

  /// Makes everything at once under `parent` (or as roots of `target`).
  std::vector<SceneObject*> buildAll(Scene& target, Transform* parent);

  // Incremental building for background loads: the scene is held here until taken.
  void beginBuild(std::unique_ptr<Scene> scene);
  void buildSome(size_t objects);
  [[nodiscard]] bool finished() const;
  [[nodiscard]] float fractionBuilt() const;
  [[nodiscard]] Scene* scene() const { return scene_.get(); }
  std::unique_ptr<Scene> takeScene() { return std::move(scene_); }
  [[nodiscard]] const std::vector<SceneObject*>& roots() const { return roots_; }

  /// The description of a live object tree, for cloning it.
  static Json describe(const SceneObject& root);

 private:
  struct Entry {
    Json desc;
    int parent = -1;
    std::string scope;     // where its id is registered
    std::string refScope;  // where its references are looked up first (a template instance's own ids)
    std::string label;
    SceneObject* object = nullptr;
    std::vector<Component*> components;
  };
  class Context;

  void flatten(const Json& desc, int parent, const std::string& scope, int depth);
  void create(Entry& e, Scene& target, Transform* parent);
  void readFields(Entry& e);
  void abort();
  [[noreturn]] void fail(const std::string& object, const std::string& field, const std::string& message) const;

  World& world_;
  std::string file_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, Object*> ids_;
  std::vector<SceneObject*> roots_;
  std::unique_ptr<Scene> scene_;
  Transform* parent_ = nullptr;
  size_t created_ = 0, read_ = 0;
};

}  // namespace engine
