#include "game/GameControllerTamble.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Audio/Audio.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transcript.h"
#include "engine/core/Transform.h"
#include "engine/meta/Json.h"
#include "engine/physics2d/DebugLines.h"
#include "engine/scene/SceneLoader.h"
#include "game/HitJudgeTamble.h"
#include "game/MusicClockTamble.h"
#include "game/NoteTamble.h"
#include "game/PlayRecord.h"
#include "game/ProgressTamble.h"
#include "game/SettingsTamble.h"
#include "game/UIControllerTamble.h"

namespace {
// The slot outlives the scene (the liveness test tells a stale one); a fresh process starts empty.
const engine::ProcessReset kReset{[] { GameControllerTamble::Instance = {}; }};
}  // namespace

namespace {

using C = GameControllerTamble;

// The lane-indexed fields, one row per lane in TypeNote's order: the accessors read through it.
struct LaneRow {
  engine::Ref<engine::SceneObject> C::*check;
  engine::Ref<engine::Animator> C::*lane;
  engine::Ref<engine::Animator> C::*result;
  Ovaro::AudioList cue;
};
constexpr std::array<LaneRow, kLaneCount> kLanes{{
    {&C::checkLeft, &C::aniLeft, &C::resultCheckLeft, Ovaro::AudioList::Left},
    {&C::checkUp, &C::aniUp, &C::resultCheckUp, Ovaro::AudioList::Up},
    {&C::checkDown, &C::aniDown, &C::resultCheckDown, Ovaro::AudioList::Down},
    {&C::checkRight, &C::aniRight, &C::resultCheckRight, Ovaro::AudioList::Right},
}};

const LaneRow& row(TypeNote lane) {
  const auto i = static_cast<size_t>(lane);
  if (i >= kLanes.size()) throw std::out_of_range("no lane " + std::to_string(static_cast<int>(lane)));
  return kLanes[i];
}

PlayRecord& record() { return engine::World::current().service<PlayRecord>(); }

// Seconds as the transcript shows them: 1.1, not 1.100000023841858.
double seconds(float s) { return std::round(static_cast<double>(s) * 1000.0) / 1000.0; }

}  // namespace

const char* gameStateName(GameControllerTamble::GameState state) { return engine::meta::enumName(state); }

// ---- properties ------------------------------------------------------------------------------

void GameControllerTamble::IsShowAds(bool value) {
  isShowAds = value;
  AdAssignment::isAds = value;
}

// The field is stored first because CheckNextWeek reads it. When that call completes the week,
// `week` already points at the next one here, yet the slider still gets the full count: the rule
// itself does not reset the counter.
void GameControllerTamble::NotesPass(int value) {
  notesPass = value;
  CheckNextWeek();
  UIControllerTamble::Instance->notePass->setValue(static_cast<float>(notesPass));
}

// Same order as NotesPass: store, run the rule, then move the slider. After a loss the slider
// keeps showing the last miss until the delayed reset in CheckLose.
void GameControllerTamble::NotesMiss(int value) {
  notesMiss = value;
  CheckLose();
  UIControllerTamble::Instance->noteMiss->setValue(static_cast<float>(notesMiss));
}

// ---- start -----------------------------------------------------------------------------------

void GameControllerTamble::onStart() { startRoutine(Start()); }

engine::Routine GameControllerTamble::Start() {
  // Published before the first wait, so others can find the controller while it is still waiting
  // for the UI.
  Instance = this;
  IsShowAds(engine::PlatformPrefs::getInt(isShowAds_PlayerPrefs, 1) == 1);
  // The engine does not fix which of the two controllers starts first.
  while (!UIControllerTamble::Instance.alive()) {
    co_await engine::wait::seconds(1);
    engine::DebugLog::info("While");
  }
  // Must come after the wait: it opens a screen and writes both counters, and each of those goes
  // through the UI controller's Instance.
  OnGameStart();
  setPositionCheckPoint();
}

void GameControllerTamble::OnGameStart() {
  UIControllerTamble& ui = *UIControllerTamble::Instance;
  ui.OpenScreen(*ui.homeScreen);
  setState(GameState::START);
  // Set before the counters, because NotesPass(0) looks up the current week's maxNote and would
  // otherwise measure against the week that was left. With an empty listWeeks that lookup throws.
  week = 0;
  NotesPass(0);
  NotesMiss(0);
}

void GameControllerTamble::setPositionCheckPoint() {
  const UIControllerTamble& ui = *UIControllerTamble::Instance;
  // Relies on the TypeNote values running from 0 to kLaneCount - 1. The z of the button is dropped
  // so that the check points lie in the plane z = 0, where spawnNote also puts the notes.
  for (int i = 0; i < kLaneCount; ++i) {
    auto lane = static_cast<TypeNote>(i);
    engine::Vector3 p = ui.laneButton(lane)->transform().position();
    checkPoint(lane)->transform().setPosition({p.x, p.y, 0});
  }
}

// ---- a week ----------------------------------------------------------------------------------

void GameControllerTamble::Play() {
  const Week w = currentWeek();  // bad data fails before the state changes
  setState(GameState::PLAYING);
  PlayRecord& r = record();
  ++r.weeksBegun;
  if (week > r.highestWeek) r.highestWeek = week;
  lastResult = WeekResultTamble{};
  lastResult.week = week;
  lastNewBest = false;
  weekEnded_ = false;
  ProgressTamble::instance().begun(week);
  gameEvent("week_begun", {{"week", week},
                           {"maxNote", w.maxNote},
                           {"timeNextNote", seconds(w.timeNextNote)},
                           {"durationNote", seconds(w.durationNote)}});
  stopRoutine(spawner_);
  // A Play() of its own (not the count-in's) ends a count-in that runs.
  if (!trackStarted_) {
    stopRoutine(countIn_);
    endCountIn();
    startMusic(w);
  }
  trackStarted_ = false;
  spawner_ = startRoutine(initNotes(w.maxNote, w.timeNextNote, w.durationNote));
  UIControllerTamble& ui = *UIControllerTamble::Instance;
  ui.weekText->text = weekName(week);
  ui.notePass->setMaxValue(static_cast<float>(w.maxNote));
  ui.noteMiss->setMaxValue(static_cast<float>(MaxNotesMiss));
  SetAnimatorBackground(true);
  showBaner();  // a banner during play
}

engine::Routine GameControllerTamble::initNotes(int maxNote, float timeNextNote, float durationNote) {
  score.reset();  // before the counters: a week of no notes is complete at their reset
  NotesPass(0);
  NotesMiss(0);
  const int k = week;
  // Each note's spawn moment is exact on the play clock (the first now, the rest a whole interval
  // on), though the frame that makes it comes a little later: the note is placed where it stands by
  // then, so every note reaches its check point on the beat, whatever the frame rate.
  const double first = firstSpawn_ >= 0 ? firstSpawn_ : MusicClockTamble::current().now();
  firstSpawn_ = -1;
  const double interval = engine::RoutineScheduler::authoredSeconds(timeNextNote);
  // Counts passed notes, not spawned ones: missed notes are replaced. A spawner of an earlier week,
  // or of a week that has ended, stops at its next resume.
  for (int n = 0; notesPass < maxNote && gameState == GameState::PLAYING && k == week; ++n) {
    spawnNote(durationNote, first + n * interval);
    co_await engine::wait::seconds(timeNextNote);
  }
}

void GameControllerTamble::spawnNote(float durationNote, double spawnTime) {
  if (listNotes.empty()) throw std::logic_error("GameControllerTamble: listNotes holds no note template");
  int i = engine::Random::range(0, static_cast<int>(listNotes.size()));
  const std::shared_ptr<engine::Template>& t = listNotes[static_cast<size_t>(i)];
  if (!t) throw std::logic_error("GameControllerTamble: listNotes[" + std::to_string(i) + "] is empty");
  engine::SceneObject& o = engine::SceneLoader::of(engine::World::current()).clone(*t, &*noteParent);
  auto* n = o.get<NoteTamble>();
  if (!n) {
    engine::World::current().destroy(o);
    throw std::logic_error("GameControllerTamble: the note template '" + t->path + "' has no NoteTamble");
  }
  n->endValue = borderTop->position().y;
  n->duration = durationNote;
  engine::Vector3 check = checkPoint(n->typeNote)->transform().position();
  n->position = {check.x, noteParent->position().y, 0};
  n->spawnTime = spawnTime;
  ++record().notesSpawned;
  // When it stands on its check point, on the transcript's clock (real time, while play runs on).
  const MusicClockTamble& clock = MusicClockTamble::current();
  const double hitAt = engine::World::current().time().realTime + (spawnTime + riseToCheck(durationNote) - clock.now());
  gameEvent("spawn", {{"lane", static_cast<int>(n->typeNote)}, {"hitAt", std::round(hitAt * 1000.0) / 1000.0}});
}

// Takes the fraction of the way at which the check point lies and multiplies it by the full travel
// time. With the spawn height at -6, the end line at 6 and the check point at 3, a duration of 2 s
// gives 9 / 12 * 2 = 1.5 s. The left check point's height is used for every lane. Equal start and
// end heights give 0 instead of a division by zero.
double GameControllerTamble::riseToCheck(float durationNote) const {
  const double start = noteParent->position().y, end = borderTop->position().y;
  const double check = checkLeft->transform().position().y;
  if (end == start) return 0;
  return (check - start) / (end - start) * durationNote;
}

void GameControllerTamble::CountIn() {
  const Week w = currentWeek();  // bad data fails before anything changes
  stopRoutine(countIn_);
  endCountIn();
  if (!w.music || w.beatSeconds() <= 0 || kCountInBeats <= 0) {
    Play();
    return;
  }
  countIn_ = startRoutine(countIn(w));
}

engine::Routine GameControllerTamble::countIn(Week w) {
  MusicClockTamble& clock = MusicClockTamble::current();
  const double beat = w.beatSeconds(), rise = riseToCheck(w.durationNote);
  // The first note's downbeat: far enough ahead for the whole count and for the note's rise.
  const double lead = std::max(kCountInBeats * beat, rise);
  const double downbeat = clock.now() + lead;
  countingIn_ = true;
  clock.startTrack(w.music, w.beatsPerMinute, w.firstBeat, lead);
  // The numbers on the beats before the downbeat, the week's Play() when its first note must spawn
  // to stand on its check point on the downbeat, and the count gone on the downbeat itself.
  struct Step {
    double at;
    int number;  // > 0: show it; 0: the week begins; < 0: hide the count
  };
  std::vector<Step> steps;
  for (int n = kCountInBeats; n > 0; --n) steps.push_back({downbeat - n * beat, n});
  steps.push_back({downbeat - rise, 0});
  steps.push_back({downbeat, -1});
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  for (const Step& step : steps) {
    if (step.at > clock.now()) co_await engine::wait::seconds(step.at - clock.now());
    if (step.number > 0) {
      showCount(step.number);
      gameEvent("count_in", {{"n", step.number}});
    } else if (step.number == 0) {
      trackStarted_ = true;
      firstSpawn_ = step.at;
      Play();
    } else {
      showCount(0);
    }
  }
  countingIn_ = false;
}

void GameControllerTamble::endCountIn() {
  countingIn_ = false;
  trackStarted_ = false;
  firstSpawn_ = -1;
  showCount(0);
}

void GameControllerTamble::showCount(int n) {
  if (!countInText) return;
  countInText->text = n > 0 ? std::to_string(n) : "";
  countInText->sceneObject().setActive(n > 0);
}

void GameControllerTamble::startMusic(const Week& w) {
  // The week's first note stands on its check point this long from now: let that be a downbeat.
  MusicClockTamble::current().startTrack(w.music, w.beatsPerMinute, w.firstBeat, riseToCheck(w.durationNote));
}

// Ends the week in a fixed order: the event and finishWeek need the old index, so `week` changes
// only after them. Leaving PLAYING is what ends the spawner when its wait is over; no stop is
// needed here. The score is not reset, so the closing panel can still show it.
void GameControllerTamble::CheckNextWeek() {
  if (notesPass < currentWeek().maxNote) return;
  ++record().weeksCompleted;
  engine::Json fields{{"week", week}};
  fields.update(score.weekFields());
  gameEvent("week_completed", fields);
  const int played = week;
  // After the last week the first one follows.
  const int next = week + 1 >= static_cast<int>(listWeeks.size()) ? 0 : week + 1;
  finishWeek(played, true, next);
  UIControllerTamble::Instance->ShowNextWeek();
  setState(GameState::PAUSE);
  week = next;
  destroyNotes();
  SetAnimatorBackground(false);
}

// The week's figures are recorded before `week` goes back to 0. The end screen and the counter
// resets come later, through WaitDo, so the sliders keep the losing figures until then.
void GameControllerTamble::CheckLose() {
  if (notesMiss < MaxNotesMiss) return;
  if (notesPass >= currentWeek().maxNote) return;  // a completed week cannot be lost
  ++record().losses;
  engine::Json fields{{"week", week}};
  fields.update(score.weekFields());
  gameEvent("loss", fields);
  finishWeek(week, false, 0);
  setState(GameState::GAMEOVER);
  week = 0;
  destroyNotes();
  SetAnimatorBackground(false);
  // Read after the reset: always the first week's interval, whichever week was lost.
  const float d = currentWeek().timeNextNote;
  startRoutine(WaitDo(d, [this] {
    UIControllerTamble& ui = *UIControllerTamble::Instance;
    ui.OpenScreen(*ui.endGameScreen);
    NotesPass(0);
    NotesMiss(0);
  }));
}

// Copies the score into lastResult and passes it to the progress once: the first call after Play
// sets weekEnded_, and later calls return at the check. `next` is the week to go on with, 0 after
// a loss.
void GameControllerTamble::finishWeek(int played, bool completed, int next) {
  // Only a week that was begun has figures (the counter resets of a fresh scene end none).
  if (lastResult.week != played || weekEnded_) return;
  weekEnded_ = true;
  lastResult.completed = completed;
  lastResult.score = score.score;
  lastResult.grade1 = score.passes[0];
  lastResult.grade2 = score.passes[1];
  lastResult.misses = score.misses;
  lastResult.bestCombo = score.bestCombo;
  lastResult.accuracy = static_cast<float>(score.accuracy());
  lastNewBest = ProgressTamble::instance().ended(lastResult, next);
}

void GameControllerTamble::AbandonWeek() {
  stopRoutine(countIn_);
  endCountIn();
  stopRoutine(spawner_);
  spawner_ = {};
  destroyNotes();
  SetAnimatorBackground(false);
  weekEnded_ = true;
  setState(GameState::START);
}

void GameControllerTamble::SetAnimatorBackground(bool value) {
  if (aniBoy) aniBoy->setBool("Stop", !value);
  if (aniGirl) aniGirl->setBool("Stop", !value);
}

void GameControllerTamble::destroyNotes() {
  for (engine::Transform* child : noteParent->children()) NoteTamble::Remove(child->sceneObject());
}

// Throws for an index outside the table, an empty table included, rather than reading past it. The
// reference points into listWeeks, so it must not be kept across a change of that vector.
const Week& GameControllerTamble::currentWeek() const {
  if (week < 0 || week >= static_cast<int>(listWeeks.size()))
    throw std::logic_error("GameControllerTamble: week " + std::to_string(week) + " is not in listWeeks (" +
                           std::to_string(listWeeks.size()) + " weeks)");
  return listWeeks[static_cast<size_t>(week)];
}

void GameControllerTamble::setState(GameState state) {
  gameState = state;
  gameEvent("state", {{"state", gameStateName(state)}});
}

// ---- hit judgement ---------------------------------------------------------------------------

int GameControllerTamble::RaycastNote(engine::Vector3 position) {
  return HitJudgeTamble::Grade(position, [this](engine::Vector2 origin, float length) {
    const engine::Vector2 right{1, 0};
    engine::DebugLines::drawRay(origin, right, length);
    hit = engine::Physics2D::raycast(origin, right, length);
    return static_cast<bool>(hit);
  });
}

int GameControllerTamble::RaycastNoteAt(engine::Vector3 position, double t) {
  // The rays meet the notes where they stood at `t`, not where the last frame left them.
  return HitJudgeTamble::AtMoment(*noteParent, t, [&] { return RaycastNote(position); });
}

GradeEffectsTamble::Lane GameControllerTamble::laneLooks(TypeNote lane) const {
  return {laneAnimator(lane), resultAnimator(lane), row(lane).cue};
}

void GameControllerTamble::RaycastLane(TypeNote lane) {
  const int r = RaycastNoteAt(checkPoint(lane)->transform().position(), MusicClockTamble::current().atInput());
  if (r < 1) {
    // Nothing for the game; the score counts it, so that mashing every lane does not pay.
    if (gameState == GameState::PLAYING) effects_.Ghost(lane);
    return;
  }
  auto* note = hit.collider->getComponent<NoteTamble>();
  if (!note) {
    // Only notes should stand in a ray's way; anything else is not a note to pass.
    engine::DebugLog::warning("GameControllerTamble: the ray met '" + hit.collider->name() + "', which is no note");
    return;
  }
  effects_.Pass(lane, laneLooks(lane), r, note->typeNote, [note] { note->Pass(); });
}

void GameControllerTamble::Miss(TypeNote typeNote) {
  effects_.Miss(typeNote, laneLooks(typeNote), [this] { NotesMiss(notesMiss + 1); });
}

// ---- timed helpers ---------------------------------------------------------------------------

engine::Routine GameControllerTamble::WaitDo(float time, std::function<void()> action) {
  co_await engine::wait::seconds(time);
  action();
}

void GameControllerTamble::showBaner() { AdAssignment::ShowBanner(); }

// ---- lanes -----------------------------------------------------------------------------------

engine::Ref<engine::SceneObject> GameControllerTamble::checkPoint(TypeNote lane) const {
  return this->*row(lane).check;
}
engine::Ref<engine::Animator> GameControllerTamble::laneAnimator(TypeNote lane) const { return this->*row(lane).lane; }
engine::Ref<engine::Animator> GameControllerTamble::resultAnimator(TypeNote lane) const {
  return this->*row(lane).result;
}

// ---- member list -----------------------------------------------------------------------------

void GameControllerTamble::describe(engine::meta::TypeBuilder<GameControllerTamble>& t) {
  using engine::meta::kRuntime;
  t.staticField("Instance", &C::Instance)
      .field("gameState", &C::gameState)
      .field("isShowAds", &C::isShowAds, kRuntime)
      .field("noteParent", &C::noteParent)
      .field("borderTop", &C::borderTop)
      .field("checkLeft", &C::checkLeft)
      .field("checkUp", &C::checkUp)
      .field("checkDown", &C::checkDown)
      .field("checkRight", &C::checkRight)
      .field("aniLeft", &C::aniLeft)
      .field("aniUp", &C::aniUp)
      .field("aniDown", &C::aniDown)
      .field("aniRight", &C::aniRight)
      .field("resultCheckLeft", &C::resultCheckLeft)
      .field("resultCheckUp", &C::resultCheckUp)
      .field("resultCheckDown", &C::resultCheckDown)
      .field("resultCheckRight", &C::resultCheckRight)
      .field("listNotes", &C::listNotes)
      .field("week", &C::week)
      .field("listWeeks", &C::listWeeks)
      .field("notesPass", &C::notesPass, kRuntime)
      .field("notesMiss", &C::notesMiss, kRuntime)
      .field("hit", &C::hit, kRuntime)
      .field("aniBoy", &C::aniBoy)
      .field("aniGirl", &C::aniGirl)
      .field("countInText", &C::countInText)
      .property(
          "IsShowAds", [](const C& c) { return c.IsShowAds(); }, [](C& c, bool v) { c.IsShowAds(v); })
      .property(
          "NotesPass", [](const C& c) { return c.NotesPass(); }, [](C& c, int v) { c.NotesPass(v); })
      .property(
          "NotesMiss", [](const C& c) { return c.NotesMiss(); }, [](C& c, int v) { c.NotesMiss(v); })
      .method("OnGameStart", &C::OnGameStart)
      .method("setPositionCheckPoint", &C::setPositionCheckPoint)
      .method("Play", &C::Play)
      .method("CountIn", &C::CountIn)
      .method("CheckNextWeek", &C::CheckNextWeek)
      .method("CheckLose", &C::CheckLose)
      .method("RaycastLeft", &C::RaycastLeft)
      .method("RaycastUp", &C::RaycastUp)
      .method("RaycastDown", &C::RaycastDown)
      .method("RaycastRight", &C::RaycastRight);
}

void Week::describe(engine::meta::TypeBuilder<Week>& t) {
  t.field("maxNote", &Week::maxNote)
      .field("timeNextNote", &Week::timeNextNote)
      .field("durationNote", &Week::durationNote)
      .field("music", &Week::music)
      .field("beatsPerMinute", &Week::beatsPerMinute)
      .field("firstBeat", &Week::firstBeat);
}

// The check spares the writing only; callers have built their fields by then, whether the
// transcript is on or not.
void gameEvent(std::string_view event, const engine::Json& fields) {
  if (engine::Transcript::enabled()) engine::Transcript::emit(event, fields);
}
void gameEvent(std::string_view event) {
  if (engine::Transcript::enabled()) engine::Transcript::emit(event);
}
