#include "game/GameControllerTamble.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Native/Vibration.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transcript.h"
#include "engine/core/Transform.h"
#include "engine/meta/Json.h"
#include "engine/physics2d/DebugLines.h"
#include "game/LaneFlashTamble.h"
#include "game/MusicClockTamble.h"
#include "game/NoteTamble.h"
#include "game/PlayRecord.h"
#include "game/ProgressTamble.h"
#include "game/SettingsTamble.h"
#include "game/UIControllerTamble.h"

namespace {

// The judgement's three rays: 4 units long, centred on the check point, 1.7 units apart.
constexpr float kRayReach = 2.0f;
constexpr float kRayLength = 4.0f;
constexpr float kOuterRay = 1.7f;
constexpr float kPassResetSeconds = 1.0f;
constexpr float kResultResetSeconds = 0.5f;
constexpr int64_t kPassVibrationMs = 200;
constexpr int kGradeMiss = 3;

Ovaro::AudioList passCue(TypeNote lane) {
  switch (lane) {
    case TypeNote::Left:
      return Ovaro::AudioList::Left;
    case TypeNote::Up:
      return Ovaro::AudioList::Up;
    case TypeNote::Down:
      return Ovaro::AudioList::Down;
    case TypeNote::Right:
      return Ovaro::AudioList::Right;
  }
  return Ovaro::AudioList::Left;
}

// The week's track as it plays: what the "music" lines say, and where a hold began.
struct MusicClock {
  std::string clip;
  double bpm = 0;
  double firstBeat = 0;  // the transcript's clock
  double heldAt = -1;    // real time at which the hold began; negative when not held
  float volume = 1;      // the source's volume before the hold
};
MusicClock music_;

PlayRecord& record() { return engine::World::current().service<PlayRecord>(); }

// Seconds as the transcript shows them: 1.1, not 1.100000023841858.
double seconds(float s) { return std::round(static_cast<double>(s) * 1000.0) / 1000.0; }

}  // namespace

const char* laneName(TypeNote lane) {
  switch (lane) {
    case TypeNote::Left:
      return "Left";
    case TypeNote::Up:
      return "Up";
    case TypeNote::Down:
      return "Down";
    case TypeNote::Right:
      return "Right";
  }
  return "?";
}

const char* gameStateName(GameControllerTamble::GameState state) {
  switch (state) {
    case GameControllerTamble::GameState::START:
      return "START";
    case GameControllerTamble::GameState::PLAYING:
      return "PLAYING";
    case GameControllerTamble::GameState::GAMEOVER:
      return "GAMEOVER";
    case GameControllerTamble::GameState::PAUSE:
      return "PAUSE";
  }
  return "?";
}

// ---- properties ------------------------------------------------------------------------------

void GameControllerTamble::IsShowAds(bool value) {
  isShowAds = value;
  AdAssignment::isAds = value;
}

void GameControllerTamble::NotesPass(int value) {
  notesPass = value;
  CheckNextWeek();
  UIControllerTamble::Instance->notePass->setValue(static_cast<float>(notesPass));
}

void GameControllerTamble::NotesMiss(int value) {
  notesMiss = value;
  CheckLose();
  UIControllerTamble::Instance->noteMiss->setValue(static_cast<float>(notesMiss));
}

// ---- start -----------------------------------------------------------------------------------

void GameControllerTamble::onStart() { startRoutine(Start()); }

engine::Routine GameControllerTamble::Start() {
  Instance = this;
  IsShowAds(engine::PlatformPrefs::getInt(isShowAds_PlayerPrefs, 1) == 1);
  // The engine does not fix which of the two controllers starts first.
  while (!UIControllerTamble::Instance.alive()) {
    co_await engine::wait::seconds(1);
    engine::DebugLog::info("While");
  }
  OnGameStart();
  setPositionCheckPoint();
}

void GameControllerTamble::OnGameStart() {
  UIControllerTamble& ui = *UIControllerTamble::Instance;
  ui.OpenScreen(*ui.homeScreen);
  setState(GameState::START);
  week = 0;
  NotesPass(0);
  NotesMiss(0);
}

void GameControllerTamble::setPositionCheckPoint() {
  const UIControllerTamble& ui = *UIControllerTamble::Instance;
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
  startMusic(w);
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
  const double first = MusicClockTamble::current().now();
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
  engine::SceneObject& o = engine::World::current().clone(*t, &*noteParent);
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

double GameControllerTamble::riseToCheck(float durationNote) const {
  const double start = noteParent->position().y, end = borderTop->position().y;
  const double check = checkLeft->transform().position().y;
  if (end == start) return 0;
  return (check - start) / (end - start) * durationNote;
}

void GameControllerTamble::startMusic(const Week& w) {
  const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic;
  if (!w.music || w.beatSeconds() <= 0 || !src || w.music->length() <= 0) return;
  const double beat = w.beatSeconds(), bar = 4 * beat;
  // The week's first note stands on its check point `rise` from now: let that moment be a downbeat,
  // the first one that the track reaches from a start at or after its beginning.
  const double rise = riseToCheck(w.durationNote);
  const double bars = std::max(0.0, std::ceil((rise - w.firstBeat) / bar - 1e-9));
  const double atHit = w.firstBeat + bars * bar;
  // Music heard late by the offset is played that much ahead.
  const double offset = SettingsTamble::instance().audioOffsetSeconds();
  const double length = w.music->length();
  double start = std::fmod(atHit - rise + offset, length);
  if (start < 0) start += length;
  music_.heldAt = -1;  // a new start ends any hold
  if (src->pitch() == 0) src->setPitch(1);
  src->setClip(w.music);
  src->setLoop(true);
  src->play(start);
  // The first beat heard from now on, on the transcript's clock.
  const double now = engine::World::current().time().realTime;
  double first = std::fmod(w.firstBeat - (start - offset), beat);
  if (first < 0) first += beat;
  music_.clip = w.music->name;
  music_.bpm = w.beatsPerMinute;
  music_.firstBeat = now + first;
  gameEvent("music", {{"clip", music_.clip},
                      {"bpm", music_.bpm},
                      {"firstBeat", std::round(music_.firstBeat * 1000.0) / 1000.0},
                      {"start", std::round(start * 1000.0) / 1000.0},
                      {"offsetMs", SettingsTamble::instance().audioOffsetMs}});
}

void GameControllerTamble::onTick() { HoldMusic(!engine::Time::running()); }

void GameControllerTamble::HoldMusic(bool held) {
  const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic;
  if (!src || !engine::World::exists()) return;
  const double now = engine::World::current().time().realTime;
  // A pitch of 0 keeps the music's place; the volume glides down so the held sample does not buzz.
  if (held && music_.heldAt < 0) {
    music_.heldAt = now;
    music_.volume = src->volume();
    src->setVolume(0);
    src->setPitch(0);
  } else if (!held && music_.heldAt >= 0) {
    const double stood = now - music_.heldAt;
    music_.heldAt = -1;
    src->setPitch(1);
    src->setVolume(music_.volume);
    if (music_.bpm <= 0) return;
    music_.firstBeat += stood;
    // The first beat from now on, as a track that starts here would say.
    const double beat = 60.0 / music_.bpm;
    if (music_.firstBeat < now) music_.firstBeat += std::ceil((now - music_.firstBeat) / beat) * beat;
    gameEvent("music", {{"clip", music_.clip},
                        {"bpm", music_.bpm},
                        {"firstBeat", std::round(music_.firstBeat * 1000.0) / 1000.0},
                        {"resumed", true},
                        {"offsetMs", SettingsTamble::instance().audioOffsetMs}});
  }
}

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
  const engine::Vector2 right{1, 0};
  const float x0 = position.x - kRayReach;
  auto cast = [&](float y) {
    engine::DebugLines::drawRay({x0, y}, right, kRayLength);
    hit = engine::Physics2D::raycast({x0, y}, right, kRayLength);
    return static_cast<bool>(hit);
  };
  if (cast(position.y)) return 1;
  const float y1 = position.y - kOuterRay;
  if (cast(y1)) return 2;
  const float y2 = y1 + 2 * kOuterRay;
  return cast(y2) ? 2 : 0;
}

int GameControllerTamble::RaycastNoteAt(engine::Vector3 position, double t) {
  // The rays meet the notes where they stood at `t`, not where the last frame left them; each goes
  // back to its frame's place afterwards.
  std::vector<std::pair<NoteTamble*, engine::Vector3>> placed;
  for (engine::Transform* child : noteParent->children()) {
    engine::SceneObject& o = child->sceneObject();
    auto* n = o.get<NoteTamble>();
    if (!n || o.destroyPending()) continue;
    placed.emplace_back(n, n->transform().position());
    n->transform().setPosition(n->positionAt(t));
  }
  const int r = RaycastNote(position);
  for (const auto& [n, p] : placed) n->transform().setPosition(p);
  return r;
}

void GameControllerTamble::RaycastLane(TypeNote lane) {
  const int r = RaycastNoteAt(checkPoint(lane)->transform().position(), MusicClockTamble::current().atInput());
  if (r < 1) return;
  auto* note = hit.collider->getComponent<NoteTamble>();
  if (!note) {
    // Only notes should stand in a ray's way; anything else is not a note to pass.
    engine::DebugLog::warning("GameControllerTamble: the ray met '" + hit.collider->name() + "', which is no note");
    return;
  }
  PlayRecord& rec = record();
  ++rec.passes[static_cast<size_t>(r - 1)];
  rec.totalScore += score.pass(r);
  engine::Json fields{{"lane", static_cast<int>(lane)}, {"grade", r}};
  if (note->typeNote != lane) fields["noteLane"] = static_cast<int>(note->typeNote);
  fields["score"] = score.score;
  fields["combo"] = score.combo;
  gameEvent("pass", fields);
  // The player's setting decides; when off, not even a request reaches the platform.
  if (SettingsTamble::instance().vibration) {
    Vibration::Vibrate(kPassVibrationMs);
    LaneFlashTamble::Flash(lane);
  }
  Ovaro::Audio::Play(passCue(lane), 1);
  note->Pass();
  // These run even when the pass has just completed the week. Their resets are never cancelled.
  if (engine::Ref<engine::Animator> a = laneAnimator(lane)) {
    a->setBool("Pass", true);
    startRoutine(endAnimator(a));
  }
  if (engine::Ref<engine::Animator> result = resultAnimator(lane)) {
    result->setInteger("Check", r);
    startRoutine(WaitDo(kResultResetSeconds, [result] {
      if (result) result->setInteger("Check", 0);
    }));
  }
}

void GameControllerTamble::Miss(TypeNote typeNote) {
  ++record().misses;
  score.miss();
  gameEvent("miss", {{"lane", static_cast<int>(typeNote)}, {"score", score.score}, {"combo", score.combo}});
  Ovaro::Audio::Play(Ovaro::AudioList::Miss, 1);
  NotesMiss(notesMiss + 1);
  // These run even when this miss has just lost the game. A miss does not vibrate.
  if (engine::Ref<engine::Animator> result = resultAnimator(typeNote)) {
    result->setInteger("Check", kGradeMiss);
    startRoutine(WaitDo(kResultResetSeconds, [result] {
      if (result) result->setInteger("Check", 0);
    }));
  }
  if (engine::Ref<engine::Animator> a = laneAnimator(typeNote)) {
    a->setBool("Miss", true);
    startRoutine(WaitDo(kResultResetSeconds, [a] {
      if (a) a->setBool("Miss", false);
    }));
  }
}

// ---- timed helpers ---------------------------------------------------------------------------

engine::Routine GameControllerTamble::WaitDo(float time, std::function<void()> action) {
  co_await engine::wait::seconds(time);
  action();
}

engine::Routine GameControllerTamble::endAnimator(engine::Ref<engine::Animator> animator) {
  co_await engine::wait::seconds(kPassResetSeconds);
  if (animator) animator->setBool("Pass", false);
}

void GameControllerTamble::showBaner() { AdAssignment::ShowBanner(); }

// ---- lanes -----------------------------------------------------------------------------------

engine::Ref<engine::SceneObject> GameControllerTamble::checkPoint(TypeNote lane) const {
  switch (lane) {
    case TypeNote::Left:
      return checkLeft;
    case TypeNote::Up:
      return checkUp;
    case TypeNote::Down:
      return checkDown;
    case TypeNote::Right:
      return checkRight;
  }
  throw std::out_of_range("no lane " + std::to_string(static_cast<int>(lane)));
}

engine::Ref<engine::Animator> GameControllerTamble::laneAnimator(TypeNote lane) const {
  switch (lane) {
    case TypeNote::Left:
      return aniLeft;
    case TypeNote::Up:
      return aniUp;
    case TypeNote::Down:
      return aniDown;
    case TypeNote::Right:
      return aniRight;
  }
  return {};
}

engine::Ref<engine::Animator> GameControllerTamble::resultAnimator(TypeNote lane) const {
  switch (lane) {
    case TypeNote::Left:
      return resultCheckLeft;
    case TypeNote::Up:
      return resultCheckUp;
    case TypeNote::Down:
      return resultCheckDown;
    case TypeNote::Right:
      return resultCheckRight;
  }
  return {};
}

// ---- member list -----------------------------------------------------------------------------

void GameControllerTamble::describe(engine::meta::TypeBuilder<GameControllerTamble>& t) {
  using C = GameControllerTamble;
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
      .property(
          "IsShowAds", [](const C& c) { return c.IsShowAds(); }, [](C& c, bool v) { c.IsShowAds(v); })
      .property(
          "NotesPass", [](const C& c) { return c.NotesPass(); }, [](C& c, int v) { c.NotesPass(v); })
      .property(
          "NotesMiss", [](const C& c) { return c.NotesMiss(); }, [](C& c, int v) { c.NotesMiss(v); })
      .method("OnGameStart", &C::OnGameStart)
      .method("setPositionCheckPoint", &C::setPositionCheckPoint)
      .method("Play", &C::Play)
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

void gameEvent(std::string_view event, const engine::Json& fields) {
  if (engine::Transcript::enabled()) engine::Transcript::emit(event, fields);
}
void gameEvent(std::string_view event) {
  if (engine::Transcript::enabled()) engine::Transcript::emit(event);
}
