#pragma once
// One level of the game, a row of the controller's week table.
#include "engine/meta/Meta.h"

struct Week {
  int maxNote = 0;         // passed notes that complete the week; the pass slider's maximum
  float timeNextNote = 0;  // seconds of game time between two spawns
  float durationNote = 0;  // seconds a note takes to rise from the spawn height to the end line

  static void describe(engine::meta::TypeBuilder<Week>& t);
};
