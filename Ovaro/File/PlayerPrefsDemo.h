#pragma once
// Demo placeholder for the preference store: its start step does nothing.
#include "engine/core/Behaviour.h"

class PlayerPrefsDemo : public engine::Behaviour {
 protected:
  void onStart() override {}
};
