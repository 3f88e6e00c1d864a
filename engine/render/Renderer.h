#pragma once
// Base of everything drawn in the world (sprites, meshes, particle effects), and the Renderables
// service that lists what is enabled, for the desktop renderer and for tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;

class Renderer : public Component {
 public:
  /// Shown or hidden; a hidden renderer stays registered and keeps its state.
  bool visible = true;
  /// Higher orders draw later, over lower ones; equal orders draw in the order they were enabled.
  int sortOrder = 0;
  /// The authored material; may be empty (the default sprite material is then used).
  std::shared_ptr<Material> sharedMaterial;

  /// This renderer's own material instance, copied from `sharedMaterial` on first use and kept.
  Material& material();
  /// The material to draw with: the own instance once made, else the shared one (may be null).
  [[nodiscard]] const Material* activeMaterial() const { return instance_ ? instance_.get() : sharedMaterial.get(); }
  [[nodiscard]] bool hasOwnMaterial() const { return instance_ != nullptr; }
  /// Visible, enabled and on an object active in the hierarchy.
  [[nodiscard]] bool shown() const { return visible && activeAndEnabled(); }
  /// When this renderer was last enabled, counted across the world: the tie-break of sortOrder.
  [[nodiscard]] uint64_t enableOrder() const { return enableOrder_; }

  static void describe(meta::TypeBuilder<Renderer>& t);

 protected:
  /// Subclasses that override these must call them.
  void onEnable() override;
  void onDisable() override;

 private:
  std::shared_ptr<Material> instance_;
  uint64_t enableOrder_ = 0;
};

class Renderables : public Service {
 public:
  explicit Renderables(World&) {}

  /// Enabled renderers, in the order they were enabled.
  [[nodiscard]] const std::vector<Renderer*>& renderers() const { return renderers_; }
  /// Enabled renderers in draw order (sortOrder, then enable order) into `out`; reuses its storage.
  void drawOrder(std::vector<Renderer*>& out) const;
  /// Enabled cameras, in the order they were enabled.
  [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }
  /// The first enabled camera tagged "MainCamera", else the first enabled camera, else nullptr.
  [[nodiscard]] Camera* mainCamera() const;

  void add(Renderer& r);
  void remove(Renderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  uint64_t nextOrder() { return ++order_; }

 private:
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  uint64_t order_ = 0;
};

}  // namespace engine
