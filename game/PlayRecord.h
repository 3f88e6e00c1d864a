#pragma once
// What one run of the game did, kept per world for the end-of-run summary: weeks, passes by grade,
// misses and losses. The game controller fills it as the transcript lines go out.
#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/meta/JsonFwd.h"

class PlayRecord : public engine::Service {
 public:
  explicit PlayRecord(engine::World& world) { (void)world; }

  int weeksBegun = 0;
  int weeksCompleted = 0;
  int highestWeek = 0;  // the highest week index begun
  int notesSpawned = 0;
  std::array<int, 2> passes{};  // by grade: [0] grade 1, [1] grade 2
  int misses = 0;
  long long totalScore = 0;  // the points of every week played, completed or not
  int losses = 0;
  int restarts = 0;
  bool autoplay = false;
  double accuracy = 0;

  [[nodiscard]] int passed() const { return passes[0] + passes[1]; }
};

/// One line of the game's transcript (when --events is on). The game writes:
///   screen {name}          a screen opened
///   panel {name}           the next-week or the tap-to-play panel shown
///   state {state}          START, PLAYING, GAMEOVER or PAUSE
///   week_begun {week, maxNote, timeNextNote, durationNote}
///   week_completed {week, score, bestCombo, accuracy, passes, misses, ghosts}
///   loss {week, score, bestCombo, accuracy, passes, misses, ghosts}
///                          the fourth miss of an incomplete week; both carry the week's score
///                          (accuracy in percent, passes as [grade 1, grade 2])
///   spawn {lane}           a note cloned
///   pass {lane, grade, score, combo}
///                          a tap found a note (with noteLane when the note is another lane's);
///                          score and combo as they stand after it
///   miss {lane, score, combo}  a note reached the end line
///   ghost {lane, combo}    a tap on an empty lane during a week (the score counts it, the game not)
///   count_in {n}           3, 2, 1 on the beats between tap to play and the week's first note
///   progress {week, completed, furthestWeek, newBest, saved}
///                          a week ended and the player's progress was saved
///   pause_menu {opened, reason}
///                          opened: reason "button", "key" or "focus"; closed without the countdown:
///                          reason "restart" or "home"
///   countdown {n}          3, 2, 1 after Resume, one a second of real time
///   resumed                the countdown is over and play goes on
///   switch {vibration}, setting {audioOffsetMs | noteMs}   the player changed a setting
/// and in the charted play (a week's song):
///   chart {week, difficulty, notes, holds, title, meter, visibleSeconds}   a song begins (week 0-based)
///   spawn {lane, hitAt, holdSeconds}   hitAt in seconds into the song; holdSeconds for a hold
///   pass {lane, grade, score, combo, life, offsetMs}   offsetMs: the tap against the note's time
///   hold {lane, phase}     phase "begin" (its head passed), "end" (held to its tail) or "drop"
///   miss {lane, score, combo, life}, ghost_tap {lane, life}   a tap on an empty lane
///   song_cleared, song_lost {week, difficulty, grade, fullCombo, score, bestCombo, accuracy, passes, misses}
///   progress {song, difficulty, cleared, grade, newBest, saved}
///   difficulty {difficulty}   chosen in the week select
///   season_cleared {songs, score, fullCombos}   the season's end shows
/// Lanes are TypeNote numbers: Left 0, Up 1, Down 2, Right 3. Cues, vibrations, ads and saves are
/// written by their own subsystems.
void gameEvent(std::string_view event, const engine::Json& fields);
void gameEvent(std::string_view event);
