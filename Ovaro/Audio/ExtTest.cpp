/*
 * Exercises the switches from a scene. A key press toggles the stored music switch, and the image
 * changes only through the resulting notification, never directly.
 */
#include "Ovaro/Audio/ExtTest.h"

#include "Ovaro/Core/Delegate.h"
#include "engine/codec/Describe.h"
#include "engine/core/World.h"

using Ovaro::Audio;

void ExtTest::LoadMusicState(bool enabled) {
  if (engine::ui::Image* img = musicImg.get()) img->sprite = enabled ? enable : disable;
}

engine::Routine ExtTest::TestYield() {
  co_await Ovaro::YieldInstruction::WhileLoop(1.0f, [this](float t) {
    if (engine::ui::Image* img = testImg.get()) {
      // At t = 0.25 all four channels are 0.75. Colour falls along with alpha, so the image
      // darkens as it fades.
      const float keep = 1.0f - t;  // white blended toward transparent black by the progress
      img->color = engine::Color{keep, keep, keep, keep};
    }
  });
}

void ExtTest::onEnable() {
  subscription_ = Audio::onMusicStateChanged.subscribe([this](bool on) { LoadMusicState(on); });
}

void ExtTest::onDisable() { Audio::onMusicStateChanged.unsubscribe(subscription_); }

// Applying the stored music switch also notifies this component, which gives the image its first
// sprite without waiting for a key press.
void ExtTest::onStart() {
  if (Audio* catalogue = Audio::instance().get()) {
    catalogue->LoadMusicState();
    catalogue->LoadSoundState();
  }
}

void ExtTest::onTick() {
  if (!engine::World::current().input().keyPressed(engine::Key::A)) return;
  if (Audio* catalogue = Audio::instance().get()) catalogue->ToggleMusic();
}

void ExtTest::describe(engine::meta::TypeBuilder<ExtTest>& t) {
  t.field("testImg", &ExtTest::testImg)
      .field("musicImg", &ExtTest::musicImg)
      .field("enable", &ExtTest::enable)
      .field("disable", &ExtTest::disable);
}
