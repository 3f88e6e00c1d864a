#pragma once
// The launch loader: the first scene's persistent keeper of the privacy-policy consent. At scene
// start it wires the popup's two buttons and runs LoadGame(): the popup hides and, `delay` real
// seconds later, the step either asks for consent (the popup shows) or, once consent is on record,
// moves on to `sceneToLoad`. So the first launch asks once and later launches go straight on.
#include <string>

#include "Ovaro/File/Serializable.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

class Loader : public engine::Behaviour {
 public:
  /// The player's consent in "(Loader+Data).ea": saved the moment it is given, and by the
  /// save-on-exit hub.
  class Data : public Ovaro::Serializable<Data> {
   public:
    bool isPolicyAccepted = false;
    static void describe(engine::meta::TypeBuilder<Data>& t);
  };

  /// The live loader: set when it wakes, cleared by Destruct().
  static inline engine::Ref<Loader> instance;

  engine::Ref<engine::SceneObject> policyPopup;
  engine::Ref<engine::ui::Button> policyBtn;
  engine::Ref<engine::ui::Button> acceptPolicyBtn;
  std::string policyUrl;    // authored; opened only if it is an http or https address
  float delay = 2;          // real seconds between LoadGame() and its step
  std::string sceneToLoad;  // a scene of the build list, by name

  /// Clears `instance` and destroys the loader's own scene object.
  void Destruct();

  static void describe(engine::meta::TypeBuilder<Loader>& t);

 protected:
  void onWake() override;
  void onStart() override;

 private:
  void LoadGame();
  void OnClickPolicy();
  void OnClickAcceptPolicy();
  /// The delayed step of LoadGame().
  void AfterDelay();
};
