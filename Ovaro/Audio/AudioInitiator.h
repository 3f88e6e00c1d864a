#pragma once
// Placed in the first scene: the first copy to wake persists and initialises the audio catalogue;
// copies in later scenes remove themselves, and the catalogue is never initialised twice.
#include "Ovaro/Core/Singleton.h"

namespace Ovaro {

class AudioInitiator : public ManagerSingleton<AudioInitiator> {
 protected:
  void onWake() override;
};

}  // namespace Ovaro
