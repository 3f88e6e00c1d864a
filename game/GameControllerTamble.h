#pragma once
// The play of the gameplay scene: game state, the current week and the week table, the pass and
// miss counters whose setters carry the rules (a full pass count completes the week, the fourth
// miss of an incomplete week loses the game), the note spawner, the lane hit judgement, the check
// points over the lane buttons and the background characters.
//
// The scene holds one of it beside one UIControllerTamble; the two and the notes reach each other
// only through the static `Instance` slots.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/meta/EnumNames.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/GradeEffectsTamble.h"
#include "game/ProgressTamble.h"
#include "game/ScoreTamble.h"
#include "game/TypeNote.h"
#include "game/Week.h"

class GameControllerTamble : public engine::Behaviour {
 public:
  enum class GameState : int { START = 0, PLAYING = 1, GAMEOVER = 2, PAUSE = 3 };

  /// The scene's controller, published by its start routine. Kept when the scene unloads: test it
  /// with the liveness test.
  static inline engine::Ref<GameControllerTamble> Instance;

  GameState gameState = GameState::START;

 private:
  bool isShowAds = false;

 public:
  static constexpr std::string_view isShowAds_PlayerPrefs = "Is_Show_Ads";

  engine::Ref<engine::Transform> noteParent;  // parent of every live note; its world y is the spawn height
  engine::Ref<engine::Transform> borderTop;   // its world y is the end line: a note that reaches it is missed
  engine::Ref<engine::SceneObject> checkLeft, checkUp, checkDown, checkRight;
  engine::Ref<engine::Animator> aniLeft, aniUp, aniDown, aniRight;  // lane animators: "Pass", "Miss"
  engine::Ref<engine::Animator> resultCheckLeft, resultCheckUp, resultCheckDown, resultCheckRight;  // "Check"
  std::vector<std::shared_ptr<engine::Template>> listNotes;  // each carries a NoteTamble that fixes its lane
  int week = 0;                                              // 0-based index into listWeeks
  std::vector<Week> listWeeks;                               // in play order

 private:
  int notesPass = 0;
  int notesMiss = 0;

 public:
  static constexpr int MaxNotesMiss = 4;
  /// The latest ray cast of the hit judgement; only its collider is read.
  engine::RayHit hit;
  engine::Ref<engine::Animator> aniBoy, aniGirl;  // background characters: "Stop"
  engine::Ref<engine::ui::Text> countInText;      // shows the count-in's 3-2-1; hidden otherwise
  static constexpr int kCountInBeats = 3;
  /// The week's score: updated on every pass and miss, started afresh when a week begins, kept after
  /// the week is completed or lost until the next one begins.
  ScoreTamble score;

  /// The figures of the week in play, or of the week that ended last; whether that one set a new
  /// best score for its week.
  WeekResultTamble lastResult;
  bool lastNewBest = false;

  // ---- properties: writing a counter runs its rule, then updates its slider ----
  [[nodiscard]] bool IsShowAds() const { return isShowAds; }
  /// Also switches the ad pacing on or off.
  void IsShowAds(bool value);
  [[nodiscard]] int NotesPass() const { return notesPass; }
  void NotesPass(int value);
  [[nodiscard]] int NotesMiss() const { return notesMiss; }
  void NotesMiss(int value);

  /// Shows the home screen and resets the game to week 0.
  void OnGameStart();
  /// Moves each check point onto its lane button.
  void setPositionCheckPoint();
  /// Begins the current week: the spawner's first step (counter resets, first note) runs in here.
  void Play();
  /// Tap to play: starts the current week's music and counts 3-2-1 on its beats, running Play() at
  /// the moment that brings its first note to the check points on the downbeat after the count. A
  /// week without a track plays at once.
  void CountIn();
  /// Whether a count-in runs (tap to play was pressed, the week has not begun yet).
  [[nodiscard]] bool countingIn() const { return countingIn_; }
  /// Runs (true) or stops (false) the background characters.
  void SetAnimatorBackground(bool value);
  /// The week rule, run by every write of NotesPass.
  void CheckNextWeek();
  /// The loss rule, run by every write of NotesMiss.
  void CheckLose();
  /// Drops the week in play (the pause menu's restart and home): its spawner stops, its notes go, and
  /// no week runs (START) until the next Play().
  void AbandonWeek();

  /// 0: no note at `position`; 1: a note on the middle ray; 2: a note on the lower or upper ray.
  /// Leaves the last ray's result in `hit`.
  int RaycastNote(engine::Vector3 position);
  /// The same three rays, cast against every live note where it stood at `t` seconds of play.
  int RaycastNoteAt(engine::Vector3 position, double t);
  void RaycastLeft() { RaycastLane(TypeNote::Left); }
  void RaycastUp() { RaycastLane(TypeNote::Up); }
  void RaycastDown() { RaycastLane(TypeNote::Down); }
  void RaycastRight() { RaycastLane(TypeNote::Right); }
  /// A note of lane `typeNote` reached the end line.
  void Miss(TypeNote typeNote);

  /// The check point, lane animator and result animator of a lane (may be empty).
  [[nodiscard]] engine::Ref<engine::SceneObject> checkPoint(TypeNote lane) const;
  [[nodiscard]] engine::Ref<engine::Animator> laneAnimator(TypeNote lane) const;
  [[nodiscard]] engine::Ref<engine::Animator> resultAnimator(TypeNote lane) const;
  /// The current week's row of the table.
  [[nodiscard]] const Week& currentWeek() const;
  /// Seconds a note rising for `durationNote` takes from the spawn height to the check points.
  [[nodiscard]] double riseToCheck(float durationNote) const;

  static void describe(engine::meta::TypeBuilder<GameControllerTamble>& t);

 protected:
  void onStart() override;

 private:
  engine::Routine Start();
  engine::Routine initNotes(int maxNote, float timeNextNote, float durationNote);
  engine::Routine WaitDo(float time, std::function<void()> action);
  engine::Routine countIn(Week w);
  void showCount(int n);
  void endCountIn();
  void showBaner();

  void RaycastLane(TypeNote lane);
  [[nodiscard]] GradeEffectsTamble::Lane laneLooks(TypeNote lane) const;
  void spawnNote(float durationNote, double spawnTime);
  void startMusic(const Week& w);

  void destroyNotes();
  void setState(GameState state);
  /// Records the end of week `played` in the player's progress (once per Play()).
  void finishWeek(int played, bool completed, int next);

  // The running spawner: a new week stops it, since a one-week table gives the next week the same
  // index and state that the old spawner checks for (and the pause menu's restart does just that).
  engine::RoutineHandle spawner_;
  bool weekEnded_ = true;
  engine::RoutineHandle countIn_;
  bool countingIn_ = false;
  bool trackStarted_ = false;  // by the count-in, for the Play() it runs
  double firstSpawn_ = -1;     // seconds of play of the first note's spawn; negative: when Play() runs
  GradeEffectsTamble effects_{*this, score};
};

const char* gameStateName(GameControllerTamble::GameState state);

ENGINE_ENUM_NAMES(GameControllerTamble::GameState, "START", "PLAYING", "GAMEOVER", "PAUSE");
