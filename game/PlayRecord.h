#pragma once
// What one run of the game did, kept per world for the end-of-run summary: weeks, passes by grade,
// misses and losses. The game controller fills it as the transcript lines go out.
#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/meta/Json.h"

class PlayRecord : public engine::Service {
 public:
  explicit PlayRecord(engine::World& world) { (void)world; }

  int weeksBegun = 0;
  int weeksCompleted = 0;
  int highestWeek = 0;  // the highest week index begun
  int notesSpawned = 0;
  std::array<int, 2> passes{};  // by grade: [0] grade 1, [1] grade 2
  int misses = 0;
  int losses = 0;
  int restarts = 0;
  bool autoplay = false;
  double accuracy = 0;

  [[nodiscard]] int passed() const { return passes[0] + passes[1]; }
};

/// One line of the game's transcript (when --events is on).
void gameEvent(std::string_view event, const engine::Json& fields = engine::Json::object());
