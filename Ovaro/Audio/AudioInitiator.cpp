#include "Ovaro/Audio/AudioInitiator.h"

#include "Ovaro/Audio/Audio.h"

namespace Ovaro {

void AudioInitiator::onWake() {
  ManagerSingleton<AudioInitiator>::onWake();
  Audio::Init();  // safe on a copy that is being removed: it runs once per process
}

}  // namespace Ovaro
