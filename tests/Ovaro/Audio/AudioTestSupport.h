#pragma once
// A world as a fresh process starts it: no catalogue loaded or initialised, no records read, the
// shipped settings, plain save files in the test's data folder, and the headless audio device
// keeping what it plays.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Audio/AudioInitiator.h"
#include "Ovaro/File/Device.h"
#include "Ovaro/File/ISerializable.h"
#include "engine/app/ResourceLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ProcessState.h"
#include "tests/support/World.h"

namespace tamble::testing {

class AudioTest : public WorldTest {
 protected:
  AudioTest() {
    forgetProcessState();
    Ovaro::Device* settings = Ovaro::Device::instance().get();
    if (!settings) throw std::runtime_error("assets/Resources/Device.json is missing");
    settings->encrypt = false;
    attachDevice();
  }
  ~AudioTest() override { forgetProcessState(); }

  static void forgetProcessState() { engine::resetProcessState(); }
  void attachDevice() {
    device = world->service<engine::AudioSystem>().headless();
    device->setCapture(true);
  }

  /// An object with an initiator, as the first scene holds one; the catalogue is initialised.
  Ovaro::Audio& initialise() {
    world->make("Audio Initiator").add<Ovaro::AudioInitiator>();
    return *Ovaro::Audio::instance();
  }
  /// A clip of one level throughout: the mix shows plainly what sounds.
  static std::shared_ptr<engine::AudioClip> level(float value, double seconds) {
    return engine::AudioClip::fromSamples(std::vector<float>(static_cast<size_t>(seconds * 48000), value), 1, 48000);
  }
  /// The left channel of the mix at `seconds` since the device began keeping it.
  [[nodiscard]] float heard(double seconds) const {
    return device->captured().at(2 * static_cast<size_t>(seconds * engine::AudioSystem::kSampleRate));
  }

  engine::HeadlessAudioDevice* device = nullptr;
};

}  // namespace tamble::testing
