#pragma once
// The charted play: a week's song at one difficulty. Each note of the chart rises to its lane's check
// point at its own time on the song's clock (seconds into the music), and a tap is judged by the same
// three rays as Classic's, cast where the notes stood at the tap. The notes' colliders and the outer
// rays' distance grow with the scroll speed, so the windows in milliseconds are the same at every
// speed. A hold's head is judged as a tap; the lane is then held until the tail passes the button,
// and letting go earlier drops it. A life bar drains on misses and refills on passes; an empty bar
// loses the song. The week ends with its song.
//
// It sits beside the game controller, whose notes' parent, check points, animators, score and state
// it uses, so the screens, the HUD and the pause menu work for both plays.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "game/Chart.h"
#include "game/ProgressTamble.h"
#include "game/TypeNote.h"

namespace Ovaro {
class Health;
}

/// A note of the chart in flight.
class ChartNoteTamble : public engine::Behaviour {
 public:
  enum class State { Coming, Held, Done };
  ChartNote note;
  State state = State::Coming;
  engine::Ref<engine::SceneObject> trail;  // a hold's tail, drawn under the note

  static void describe(engine::meta::TypeBuilder<ChartNoteTamble>& t);
};

class ChartPlayTamble : public engine::Behaviour {
 public:
  enum class Phase { Idle, Ready, Playing, Cleared, Lost };

  /// The scene's charted play, published when it starts.
  static inline engine::Ref<ChartPlayTamble> Instance;

  // Windows of Classic's rays at Classic's speed (13 units in 0.75 s): the middle ray takes a note
  // within 1.1 units of the check point (its collider's half height), the outer rays 1.7 units off.
  static constexpr float kReferenceSpeed = 13.0f / 0.75f;  // units a second
  static constexpr float kColliderHeight = 2.2f, kOuterRay = 1.7f;

  int lifeMax = 100;
  int missDamage = 10;  // a missed note or a dropped hold
  int ghostDamage = 2;  // a tap on an empty lane
  int perfectHeal = 2, goodHeal = 1;
  engine::Ref<engine::Transform> lifeOwner;  // the life bar hangs under it
  engine::Vector3 lifeOffset;

  /// Chooses week `week`'s song at `difficulty` for the next tap to play. Throws DataError for a
  /// chart file that cannot be used.
  void Select(int week, const std::string& difficulty);
  /// The same for a song of the caller's (kept alive by it while it plays), as week `week`; a
  /// player's own song is week -1.
  void SelectSong(const Song& song, const std::string& difficulty, int week);
  /// Back to Classic: nothing selected.
  void Deselect();
  /// Starts the selected song from its beginning.
  void Play();
  /// A lane's tap, judged at the play's current moment.
  void Tap(TypeNote lane);
  /// The grade the rays give a tap of `lane` at `at` seconds into the song (0: no note), with the
  /// note they meet; changes nothing but where the notes stand.
  int Judge(TypeNote lane, double at, ChartNoteTamble** found = nullptr);
  /// Drops the song in play (pause menu's restart and home); it stays selected.
  void Abandon();
  /// The autoplay bot's hands: a lane it holds down.
  void HoldLane(TypeNote lane, bool held) { botHeld_[static_cast<size_t>(lane)] = held; }

  [[nodiscard]] bool selected() const { return phase_ != Phase::Idle; }
  [[nodiscard]] Phase phase() const { return phase_; }
  [[nodiscard]] int week() const { return week_; }
  [[nodiscard]] const std::string& difficulty() const { return difficulty_; }
  [[nodiscard]] const Song* song() const { return song_; }
  [[nodiscard]] const Chart* chart() const { return chart_; }
  /// Seconds into the song.
  [[nodiscard]] double songTime() const { return songTime_; }
  [[nodiscard]] int life() const { return life_; }
  /// Seconds a note is in sight before its time: the scroll speed.
  [[nodiscard]] static double visibleSeconds();
  /// The notes' speed in units a second, and the scale of the judgement's geometry against Classic's.
  [[nodiscard]] double speed() const;
  [[nodiscard]] double geometryScale() const { return speed() / kReferenceSpeed; }
  /// The live notes, for the bot.
  [[nodiscard]] const std::vector<engine::Ref<ChartNoteTamble>>& liveNotes() const { return live_; }
  /// The last song's play as it ended, and whether its score was a new best for its chart.
  [[nodiscard]] const SongPlayTamble& lastPlay() const { return lastPlay_; }
  [[nodiscard]] bool lastNewBest() const { return lastNewBest_; }
  /// Totals of the songs cleared since the season began (Select of week 0 starts it afresh).
  struct Season {
    int songs = 0;
    long long score = 0;
    int notes = 0, perfect = 0, good = 0, misses = 0, fullCombos = 0;
  };
  [[nodiscard]] const Season& season() const { return season_; }

  static void describe(engine::meta::TypeBuilder<ChartPlayTamble>& t);

 protected:
  void onStart() override;
  void onTick() override;

 private:
  void spawn(const ChartNote& n);
  void place(ChartNoteTamble& n, double t) const;
  void pass(ChartNoteTamble& n, int grade);
  void miss(ChartNoteTamble& n, bool dropped);
  void completeHold(ChartNoteTamble& n);
  void heal(int amount);
  void endSong(bool cleared);
  [[nodiscard]] bool laneDown(TypeNote lane) const;
  int castRays(engine::Vector3 at, ChartNoteTamble*& found);
  engine::Routine after(float seconds, std::function<void()> action);
  /// The progress record's name for the song: "week2", or "song:" and a player's song's folder.
  [[nodiscard]] std::string songKey() const;

  Phase phase_ = Phase::Idle;
  int week_ = 0;
  std::string difficulty_;
  const Song* song_ = nullptr;
  const Chart* chart_ = nullptr;
  double songTime_ = 0;
  double tapAt_ = 0;  // the moment of the tap being passed
  size_t next_ = 0;   // the chart's next note to spawn
  int life_ = 0;
  bool fullCombo_ = true;
  std::vector<engine::Ref<ChartNoteTamble>> live_;
  std::array<bool, kLaneCount> botHeld_{};
  engine::Ref<Ovaro::Health> lifeBar_;
  SongPlayTamble lastPlay_;
  bool lastNewBest_ = false;
  Season season_;
};
