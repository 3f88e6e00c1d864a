/*
 * Hides the panel directly above a button. onStart() subscribes to the button on the same object,
 * and OnClickCloseButton() is also published by name through describe().
 */
#include "app/CloseButton.h"

#include "Ovaro/Audio/Audio.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Button.h"

void CloseButton::describe(engine::meta::TypeBuilder<CloseButton>& t) {
  t.method("OnClickCloseButton", &CloseButton::OnClickCloseButton);
}

void CloseButton::onStart() {
  if (engine::ui::Button* b = getComponent<engine::ui::Button>())
    b->onClick.addListener([this] { OnClickCloseButton(); });
  else
    engine::DebugLog::warning("CloseButton on \"" + name() + "\" has no button to listen to");
}

void CloseButton::OnClickCloseButton() {
  // Just the immediate parent is closed, so the button must be a direct child of its panel.
  if (engine::Transform* parent = transform().parent()) {
    parent->sceneObject().setActive(false);
    engine::Transcript::emit("close", {{"name", parent->sceneObject().name()}});
  } else {
    engine::DebugLog::warning("CloseButton on \"" + name() + "\" has no panel above it to close");
  }
  // Plays even when there was no parent to hide.
  Ovaro::Audio::Play(Ovaro::AudioList::Btn, 1);
}
