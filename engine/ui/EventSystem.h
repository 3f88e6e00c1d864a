#pragma once
// The UI event system: at the world's input step it turns the frame's pointer events into press,
// release and click steps on the UI object under the pointer, and it answers the pointer ray cast
// (which UI elements lie under a screen point). Screen points are pixels, origin at the bottom left;
// they map to world units through the main camera (without one: an orthographic view of size 5
// centred on the origin).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIElement.h"

namespace engine::ui {

class EventSystem : public Service {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;

  /// The event system of the current world.
  static EventSystem& current();

  struct Hit {
    UIElement* element = nullptr;
    Vector3 worldPoint;
  };
  /// Every UI element under a screen point, topmost first, into `out` (its storage is reused).
  void raycastAll(Vector2 screen, std::vector<Hit>& out);
  /// The topmost UI element under a screen point, or nullptr.
  UIElement* raycast(Vector2 screen);
  /// Whether any UI element lies under a screen point.
  bool isPointerOverUI(Vector2 screen) { return raycast(screen) != nullptr; }
  /// Enabled UI elements on active objects in draw order (canvases by mode and order, then the
  /// hierarchy order inside each canvas), into `out`.
  void drawOrder(std::vector<UIElement*>& out);
  /// The world point under a screen point in the plane z = `planeZ`.
  [[nodiscard]] Vector3 screenToWorld(Vector2 screen, float planeZ) const;

  /// Runs press, release and click on `target` as a tap on it would (without a ray cast): for a
  /// key that clicks a button, or a scripted run. False when the object is inactive or nothing on
  /// it (or its parents) handles a click.
  bool click(SceneObject& target);
  /// Clicks the first active object of the loaded scenes with this name that handles clicks.
  bool clickNamed(std::string_view name);
  /// Clicks the selected object; false when none is selected.
  bool clickSelected();
  /// A key press clicks the named button (empty name: the selected object) at the input step.
  void mapKey(Key key, std::string buttonName);

  [[nodiscard]] SceneObject* selected() const { return selected_.get(); }
  void setSelected(SceneObject* o);
  /// The object holding the press of a pointer, or nullptr.
  [[nodiscard]] SceneObject* pressedBy(int pointer) const;

  void add(Canvas& c);
  void remove(Canvas& c);
  [[nodiscard]] const std::vector<Canvas*>& canvases() const { return canvases_; }
  uint64_t nextOrder() { return ++order_; }

 private:
  struct PointerState {
    int pointer = 0;
    bool down = false;
    Vector2 pressPosition;
    double pressTime = 0;
    Ref<SceneObject> pressed;
  };
  void processInput();
  void press(PointerEventData& e, SceneObject* hitObject);
  void release(PointerEventData& e, PointerState& s, SceneObject* hitObject);
  PointerState& stateOf(int pointer);
  void sortCanvases();

  World& world_;
  World::HookId hook_ = 0;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sortedCanvases_;
  std::vector<UIElement*> scratch_;
  std::vector<Hit> hits_;
  std::array<PointerState, 10> pointers_{};
  std::vector<std::pair<Key, std::string>> keys_;
  Ref<SceneObject> selected_;
  uint64_t order_ = 0;
};

}  // namespace engine::ui
