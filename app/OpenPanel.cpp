/*
 * Shows a chosen panel when the button on the same object is tapped. onStart() subscribes
 * OnClickOpen(), which describe() also publishes by name.
 */
#include "app/OpenPanel.h"

#include "Ovaro/Audio/Audio.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "engine/ui/Button.h"

void OpenPanel::describe(engine::meta::TypeBuilder<OpenPanel>& t) {
  t.field("panel", &OpenPanel::panel).method("OnClickOpen", &OpenPanel::OnClickOpen);
}

void OpenPanel::onStart() {
  if (engine::ui::Button* b = getComponent<engine::ui::Button>())
    b->onClick.addListener([this] { OnClickOpen(); });
  else
    engine::DebugLog::warning("OpenPanel on \"" + name() + "\" has no button to listen to");
}

void OpenPanel::OnClickOpen() {
  // With no panel assigned, nothing is shown or recorded, yet the cue below still plays.
  if (engine::SceneObject* p = panel.get()) {
    p->setActive(true);
    // Emitted on every tap, even if the panel was already active.
    engine::Transcript::emit("screen", {{"name", p->name()}});
  }
  Ovaro::Audio::Play(Ovaro::AudioList::Btn, 1);
}
