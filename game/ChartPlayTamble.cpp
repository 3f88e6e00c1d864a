/*
 * Runs one play of a chart: notes rise to the buttons, taps are judged, and the song ends cleared
 * or lost. Select or SelectSong must come before Play, which resets the state and starts the
 * track. onTick then advances `songTime_`, spawns notes from `next_` on, places them and settles
 * missed and finished ones. Tap judges through Judge and calls pass, or costs life. Notes wait in
 * `live_`, going from Coming to Done, with Held between for holds. Both miss and Tap can reach
 * endSong, which clears `live_` and changes the phase.
 */
#include "game/ChartPlayTamble.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Native/Vibration.h"
#include "Ovaro/Presentation/HealthManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transform.h"
#include "engine/meta/Json.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/DebugLines.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/GameControllerTamble.h"
#include "game/Grades.h"
#include "game/HitJudgeTamble.h"
#include "game/KeyBindingTamble.h"
#include "game/MusicClockTamble.h"
#include "game/NoteTamble.h"
#include "game/PlayRecord.h"
#include "game/SettingsTamble.h"
#include "game/SongLibrary.h"
#include "game/UIControllerTamble.h"

namespace {

constexpr int64_t kPassVibrationMs = 200;
// What the result animator's "Check" takes for a miss. A pass sends its own grade there, and 0
// puts it back to rest.
constexpr int kGradeMiss = 3;
// How much of a hold's end may be let go early and still count as held to the end.
constexpr double kHoldLeniency = 0.06;

// The lanes' colours, as their note sprites wear them: a hold's trail takes its lane's.
engine::Color laneColor(TypeNote lane) {
  switch (lane) {
    case TypeNote::Left:
      return {0.95f, 0.35f, 0.75f, 0.75f};
    case TypeNote::Down:
      return {0.3f, 0.75f, 1.0f, 0.75f};
    case TypeNote::Up:
      return {0.4f, 0.95f, 0.45f, 0.75f};
    case TypeNote::Right:
      return {1.0f, 0.6f, 0.2f, 0.75f};
  }
  return engine::Color::white();
}

const char* noteSprite(TypeNote lane) {
  switch (lane) {
    case TypeNote::Left:
      return "sprites/note_left.png";
    case TypeNote::Up:
      return "sprites/note_up.png";
    case TypeNote::Down:
      return "sprites/note_down.png";
    case TypeNote::Right:
      return "sprites/note_right.png";
  }
  return "sprites/note_left.png";
}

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

// Dereferences the instance without a check, so the controller must have been published first;
// onTick tests that before it goes on.
GameControllerTamble& game() { return *GameControllerTamble::Instance; }
PlayRecord& record() { return engine::World::current().service<PlayRecord>(); }
// Rounds to the millisecond but stays in seconds: 1.23456 gives 1.235.
double ms(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

void ChartNoteTamble::describe(engine::meta::TypeBuilder<ChartNoteTamble>& t) { (void)t; }

double ChartPlayTamble::visibleSeconds() { return SettingsTamble::instance().noteSeconds(); }

// Distance from the notes' parent up to the left lane's check point, over the time a note is
// visible; the other lanes use the same speed. A rise of 8 units in 2 seconds gives 4 units a
// second, so a note spawned exactly that early starts at the parent's height.
double ChartPlayTamble::speed() const {
  const GameControllerTamble& g = game();
  const double rise = g.checkLeft->transform().position().y - g.noteParent->position().y;
  return rise / visibleSeconds();
}

void ChartPlayTamble::onStart() { Instance = this; }

void ChartPlayTamble::Select(int week, const std::string& difficulty) {
  SelectSong(SongLibrary::current().week(week), difficulty, week);
}

// Keeps the address of `s` and of one of its charts, so the song must stay alive and unmoved while
// it is selected. The chart is looked up before anything changes, so a missing difficulty throws
// and leaves the earlier selection as it was.
void ChartPlayTamble::SelectSong(const Song& s, const std::string& difficulty, int week) {
  const Chart* c = s.chart(difficulty);
  if (!c) throw std::invalid_argument(fmt::format("{} has no {} chart", s.title, difficulty));
  if (phase_ == Phase::Playing) Abandon();
  song_ = &s;
  chart_ = c;
  week_ = week;
  difficulty_ = c->difficulty;
  phase_ = Phase::Ready;
  // The season's totals start over whenever week 0 is selected, and endSong adds each cleared song
  // to them.
  if (week == 0) season_ = {};
  // The track is made now, while the player reads the tap-to-play panel.
  (void)SongLibrary::current().music(s);
  ProgressTamble::instance().difficulty = difficulty_;
}

// chartBegun and the result given to chartEnded both use this key, so one song must give the same
// key each time. Week 3 gives "week3"; a negative week marks a player's own song.
std::string ChartPlayTamble::songKey() const {
  // A player's own song is known by its folder: two songs may share a title.
  return week_ >= 0 || !song_ ? fmt::format("week{}", week_) : "song:" + song_->folder;
}

void ChartPlayTamble::Deselect() {
  if (phase_ == Phase::Playing) Abandon();
  phase_ = Phase::Idle;
}

// Also serves for a retry: notes left from an earlier play are removed and the score, life and
// `next_` start afresh, while the selection stays.
void ChartPlayTamble::Play() {
  if (!song_ || !chart_) throw std::logic_error("ChartPlayTamble: Play() before Select()");
  GameControllerTamble& g = game();
  for (const engine::Ref<ChartNoteTamble>& n : live_)
    if (n) NoteTamble::Remove(n->sceneObject());
  live_.clear();
  g.score.reset();
  botHeld_.fill(false);
  life_ = lifeMax;
  fullCombo_ = true;
  next_ = 0;
  phase_ = Phase::Playing;
  g.gameState = GameControllerTamble::GameState::PLAYING;
  gameEvent("state", {{"state", "PLAYING"}});
  ++record().weeksBegun;
  record().highestWeek = std::max(record().highestWeek, week_);
  const std::string key = songKey();
  ProgressTamble::instance().chartBegun(key, difficulty_);
  gameEvent("chart", {{"week", week_},
                      {"difficulty", difficulty_},
                      {"notes", chart_->notes.size()},
                      {"holds", chart_->holds()},
                      {"title", song_->title},
                      {"meter", chart_->meter},
                      {"visibleSeconds", ms(visibleSeconds())}});

  // The music is heard late (the device's latency and the audio offset), so it plays that much ahead.
  const double offset = SettingsTamble::instance().heardLateSeconds();
  // With 0.08 seconds of lateness the track starts at 0.08 and `songTime_` at 0. With -0.05 the
  // track cannot start before its beginning, so it starts at 0 and `songTime_` at 0.05. Either way
  // `songTime_` is the track's position less the lateness.
  const double start = std::max(0.0, offset);
  songTime_ = start - offset;
  // Without a source or a clip the play goes on in silence, because onTick advances `songTime_`
  // itself.
  if (const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic) {
    if (std::shared_ptr<engine::AudioClip> clip = SongLibrary::current().music(*song_)) {
      if (src->pitch() == 0) src->setPitch(1);
      src->setClip(clip);
      src->setLoop(false);
      src->play(start);
      gameEvent("music",
                {{"clip", clip->name}, {"start", ms(start)}, {"offsetMs", SettingsTamble::instance().audioOffsetMs}});
    }
  }

  // Made on the first play that can make one and kept for later plays, which only set its value.
  if (!lifeBar_ && lifeOwner && Ovaro::HealthManager::instance)
    // One above the most the life holds: the framework hides a bar at its full value.
    lifeBar_ = Ovaro::HealthManager::instance->CreateHealth(lifeMax + 1, lifeOffset, *lifeOwner);
  if (lifeBar_) lifeBar_->setHealth(life_);

  UIControllerTamble& ui = *UIControllerTamble::Instance;
  if (ui.weekText)
    ui.weekText->text = week_ < 0 ? fmt::format("{} ({})", song_->title, difficulty_)
                                  : fmt::format("Week {}: {} ({})", week_ + 1, song_->title, difficulty_);
  if (ui.notePass) {
    ui.notePass->setMaxValue(static_cast<float>(chart_->notes.size()));
    ui.notePass->setValue(0);
  }
  if (ui.noteMiss) {
    // This bar shows lost life, not a number of missed notes: heal() sets it to `lifeMax - life_`.
    ui.noteMiss->setMaxValue(static_cast<float>(lifeMax));
    ui.noteMiss->setValue(0);
  }
  g.SetAnimatorBackground(true);
}

// Drops the play without a result: `lastPlay_`, the season and the progress are untouched. The
// phase returns to Ready, so Play() can start the same chart again. In other phases only the notes
// are cleared.
void ChartPlayTamble::Abandon() {
  for (const engine::Ref<ChartNoteTamble>& n : live_)
    if (n) NoteTamble::Remove(n->sceneObject());
  live_.clear();
  if (phase_ == Phase::Playing) {
    phase_ = Phase::Ready;
    if (const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic) src->stop();
  }
}

void ChartPlayTamble::spawn(const ChartNote& n) {
  GameControllerTamble& g = game();
  engine::World& world = engine::World::current();
  engine::SceneObject& o = world.make(fmt::format("Chart Note {}", laneName(n.lane)), &*g.noteParent);
  auto& r = o.add<engine::SpriteRenderer>();
  r.sprite =
      engine::Assets::loadSpec<engine::Sprite>(engine::Json{{"asset", noteSprite(n.lane)}, {"pixelsPerUnit", 60.909}});
  r.sortOrder = 10;
  // The collider is scaled by the same factor as the outer ray in castRays. The two must change
  // together, or the time in which a note can be hit would shift.
  const auto k = static_cast<float>(geometryScale());
  o.add<engine::BoxCollider2D>().setSize({1.8f, kColliderHeight * k});
  auto& note = o.add<ChartNoteTamble>();
  note.note = n;
  if (n.isHold()) {
    // A child of the note, so it moves along with it; place() sets only its local position and
    // scale.
    engine::SceneObject& trail = world.make("Hold Trail", &o.transform());
    auto& tr = trail.add<engine::SpriteRenderer>();
    tr.sprite = engine::Assets::loadSpec<engine::Sprite>(engine::Json{{"asset", "sprites/panel.png"}});
    tr.color = laneColor(n.lane);
    tr.sortOrder = 9;
    note.trail = &trail;
  }
  // Placed at once from the song time, since after a long frame the note may already be due above
  // its starting height.
  place(note, songTime_);
  live_.emplace_back(&note);
  ++record().notesSpawned;
  engine::Json fields{{"lane", static_cast<int>(n.lane)}, {"hitAt", ms(n.seconds)}};
  if (n.isHold()) fields["holdSeconds"] = ms(n.holdSeconds);
  gameEvent("spawn", fields);
}

// Height follows from time alone, with nothing added up from frame to frame, so a note can be put
// where it stood at any moment, as Judge does. At 4 units a second, a note due in 0.5 seconds
// stands 2 units below its button, and 0.5 seconds after its time 2 units above.
void ChartPlayTamble::place(ChartNoteTamble& n, double t) const {
  const GameControllerTamble& g = game();
  const engine::Vector3 check = g.checkPoint(n.note.lane)->transform().position();
  const double v = speed();
  // A held note's head stays on the button while its tail comes up to it.
  const double head = n.state == ChartNoteTamble::State::Held ? check.y : check.y - (n.note.seconds - t) * v;
  n.transform().setPosition({check.x, static_cast<float>(head), 0});
  if (!n.trail) return;
  const double tail = check.y - (n.note.endSeconds() - t) * v;
  // The bound keeps the length from going negative once the tail has passed a head held on the
  // button.
  const auto length = static_cast<float>(std::max(0.0, head - tail));
  engine::Transform& tr = n.trail->transform();
  // The trail sprite is stretched from the tail to the head, a little narrower than the note.
  auto* sr = n.trail->get<engine::SpriteRenderer>();
  const engine::Vector2 size = sr && sr->sprite ? sr->sprite->worldSize() : engine::Vector2{1, 1};
  tr.setLocalScale({0.9f / std::max(size.x, 1e-3f), length / std::max(size.y, 1e-3f), 1});
  // Half the length down, so that a centred sprite reaches from head to tail: with the head at 3
  // and the tail at 1 it is 2 long and centred 1 below the head.
  tr.setLocalPosition({0, -length / 2, 0});
  n.trail->setActive(length > 0.01f);
}

namespace {
// The latest a note can still be met by an outer ray: the same at every speed.
double wholeWindowSeconds() {
  // Half the collider is added because a note's edge still meets a ray after its centre has gone
  // past.
  return (ChartPlayTamble::kOuterRay + ChartPlayTamble::kColliderHeight / 2) / ChartPlayTamble::kReferenceSpeed;
}
}  // namespace

void ChartPlayTamble::onTick() {
  if (phase_ != Phase::Playing || !GameControllerTamble::Instance.alive()) return;
  // Song time is summed from frame times and not read back from the audio source.
  songTime_ += engine::Time::deltaTime();
  const std::vector<ChartNote>& notes = chart_->notes;
  // The loop below spawns every note that is due, as a chord or a long frame can owe several at
  // once. It stops at the first note not yet due, so the chart must be in time order.
  const double ahead = visibleSeconds();
  while (next_ < notes.size() && notes[next_].seconds - ahead <= songTime_) spawn(notes[next_++]);

  const double late = wholeWindowSeconds();
  // Walk a copy: a miss may end the song and clear the list.
  std::vector<engine::Ref<ChartNoteTamble>> now = live_;
  for (const engine::Ref<ChartNoteTamble>& ref : now) {
    // A miss earlier in this walk may have ended the song; the notes left in the copy must then
    // not be judged.
    if (phase_ != Phase::Playing) return;
    ChartNoteTamble* n = ref.get();
    if (!n || n->state == ChartNoteTamble::State::Done) continue;
    if (n->state == ChartNoteTamble::State::Coming && songTime_ > n->note.seconds + late) {
      miss(*n, false);
      continue;
    }
    if (n->state == ChartNoteTamble::State::Held) {
      // Tested before the button, so letting go in the same frame in which the tail arrives still
      // completes the hold.
      if (songTime_ >= n->note.endSeconds()) {
        completeHold(*n);
        continue;
      }
      if (!laneDown(n->note.lane)) {
        // A hold ending at 10 seconds counts as held if it is found let go at 9.95, but as dropped
        // at 9.9.
        if (songTime_ >= n->note.endSeconds() - kHoldLeniency)
          completeHold(*n);
        else
          miss(*n, true);
        continue;
      }
    }
    place(*n, songTime_);
  }
  // The one place where single notes leave the list: pass, miss and completeHold only mark them
  // Done and remove their objects.
  std::erase_if(live_,
                [](const engine::Ref<ChartNoteTamble>& r) { return !r.alive() || r->sceneObject().destroyPending(); });
  // The song is cleared only when the last note is settled and its full length has passed: with
  // the last note at 58 seconds of a 60 second song, play runs on to 60.
  if (phase_ == Phase::Playing && next_ >= notes.size() && live_.empty() && songTime_ >= song_->lengthSeconds)
    endSong(true);
}

// A lane counts as held through any one of three sources: the bot's flag, its button on screen, or
// a key bound to that button. Moving from one to another during a hold does not drop it, as long
// as one is down at each tick.
bool ChartPlayTamble::laneDown(TypeNote lane) const {
  if (botHeld_[static_cast<size_t>(lane)]) return true;
  const UIControllerTamble& ui = *UIControllerTamble::Instance;
  engine::Ref<engine::SceneObject> button = ui.laneButton(lane);
  if (!button) return false;
  if (auto* b = button->get<engine::ui::Button>(); b && b->isPressed()) return true;
  // A key bound to the lane's button, held down.
  const engine::Input& input = engine::World::current().input();
  if (const auto* keys = GameControllerTamble::Instance->sceneObject().get<KeyBindingTamble>())
    for (const KeyBinding& kb : keys->bindings)
      if (kb.button.get() == button.get() && input.key(KeyBindingTamble::keyNamed(kb.key))) return true;
  return false;
}

int ChartPlayTamble::castRays(engine::Vector3 at, ChartNoteTamble*& found) {
  const engine::Vector2 right{1, 0};
  // Only a Coming note counts as a hit, so a held note resting on the button cannot take a tap.
  // Each ray overwrites `found`, which therefore ends as the result of the last ray cast.
  auto cast = [&](engine::Vector2 origin, float length) {
    engine::DebugLines::drawRay(origin, right, length);
    const engine::RayHit hit = engine::Physics2D::raycast(origin, right, length);
    found = hit ? hit.collider->getComponent<ChartNoteTamble>() : nullptr;
    return found && found->state == ChartNoteTamble::State::Coming;
  };
  return HitJudgeTamble::Grade(at, cast, static_cast<float>(kOuterRay * geometryScale()));
}

// Moves the waiting notes to where they stand at `at`, then casts. It changes no score or state,
// and the next onTick places the notes by song time again. `found` may be null when the caller
// wants just the grade; below grade 1 it is set to null.
int ChartPlayTamble::Judge(TypeNote lane, double at, ChartNoteTamble** found) {
  // The rays meet the notes where they stand at the tap.
  for (const engine::Ref<ChartNoteTamble>& n : live_)
    if (n && n->state == ChartNoteTamble::State::Coming) place(*n, at);
  ChartNoteTamble* note = nullptr;
  const int grade = castRays(game().checkPoint(lane)->transform().position(), note);
  if (found) *found = grade >= 1 ? note : nullptr;
  return grade;
}

void ChartPlayTamble::Tap(TypeNote lane) {
  if (phase_ != Phase::Playing) return;
  // Judged at the tap's own moment, which the input stamps, not at the frame that handles it.
  const MusicClockTamble& clock = MusicClockTamble::current();
  // If the input came 8 ms before the clock's present time, a tap handled at 12.000 seconds is
  // judged at 11.992. The minimum keeps a tap from being judged later than the current song time.
  const double at = songTime_ + std::min(0.0, clock.atInput() - clock.now());
  ChartNoteTamble* found = nullptr;
  const int grade = Judge(lane, at, &found);
  if (grade >= 1 && found) {
    // Must be set before pass(), which reads it to report how early or late the tap was.
    tapAt_ = at;
    pass(*found, grade);
    return;
  }
  // A tap on an empty lane passes nothing and misses nothing, but breaks the combo and costs a
  // little life: mashing does not pay.
  GameControllerTamble& g = game();
  g.score.combo = 0;
  fullCombo_ = false;
  heal(-ghostDamage);
  gameEvent("ghost_tap", {{"lane", static_cast<int>(lane)}, {"life", life_}});
  // Checked after the event, so the log holds the ghost tap that lost the song before the loss
  // itself.
  if (life_ <= 0) endSong(false);
}

// Scores the note at its head. A tap is finished here, while a hold becomes Held, stays in `live_`
// and is settled by onTick through completeHold or miss.
void ChartPlayTamble::pass(ChartNoteTamble& n, int grade) {
  GameControllerTamble& g = game();
  PlayRecord& rec = record();
  // The grade counts from 1 and the array from 0, so this needs a grade of at least 1, which Tap
  // checks before calling.
  ++rec.passes[static_cast<size_t>(grade - 1)];
  rec.totalScore += g.score.pass(grade);
  heal(grade == 1 ? perfectHeal : goodHeal);
  const TypeNote lane = n.note.lane;
  // `offsetMs` is positive for a late tap: 12.03 for a note at 12.00 gives 30.
  gameEvent("pass", {{"lane", static_cast<int>(lane)},
                     {"grade", grade},
                     {"score", g.score.score},
                     {"combo", g.score.combo},
                     {"life", life_},
                     {"offsetMs", std::lround((tapAt_ - n.note.seconds) * 1000.0)}});
  if (SettingsTamble::instance().vibration) Vibration::Vibrate(kPassVibrationMs);
  Ovaro::Audio::Play(passCue(lane), 1);
  if (engine::Ref<engine::Animator> a = g.laneAnimator(lane)) {
    a->setBool("Pass", true);
    // The routine runs after this call has returned, so it holds its own reference and tests it,
    // as the animator may be gone by then.
    startRoutine(after(1.0f, [a] {
      if (a) a->setBool("Pass", false);
    }));
  }
  if (engine::Ref<engine::Animator> result = g.resultAnimator(lane)) {
    result->setInteger("Check", grade);
    startRoutine(after(0.5f, [result] {
      if (result) result->setInteger("Check", 0);
    }));
  }
  if (UIControllerTamble::Instance->notePass)
    UIControllerTamble::Instance->notePass->setValue(static_cast<float>(g.score.judged()));
  if (n.note.isHold()) {
    n.state = ChartNoteTamble::State::Held;
    gameEvent("hold", {{"lane", static_cast<int>(lane)}, {"phase", "begin"}, {"until", ms(n.note.endSeconds())}});
    // Placed again now that it is Held, so the head snaps to the button in this frame instead of
    // waiting for the next tick.
    place(n, songTime_);
    return;
  }
  n.state = ChartNoteTamble::State::Done;
  NoteTamble::Remove(n.sceneObject());
}

// Adds no score or life: the hold was paid for at its head, and holding on only avoids the miss.
void ChartPlayTamble::completeHold(ChartNoteTamble& n) {
  n.state = ChartNoteTamble::State::Done;
  botHeld_[static_cast<size_t>(n.note.lane)] = false;
  gameEvent("hold", {{"lane", static_cast<int>(n.note.lane)}, {"phase", "end"}, {"combo", game().score.combo}});
  NoteTamble::Remove(n.sceneObject());
}

// Serves both a note that went by and a hold let go too early (`dropped`). A dropped hold already
// scored its head in pass(), and the miss comes on top of that.
void ChartPlayTamble::miss(ChartNoteTamble& n, bool dropped) {
  GameControllerTamble& g = game();
  const TypeNote lane = n.note.lane;
  n.state = ChartNoteTamble::State::Done;
  botHeld_[static_cast<size_t>(lane)] = false;
  NoteTamble::Remove(n.sceneObject());
  ++record().misses;
  g.score.miss();
  fullCombo_ = false;
  // Done before the events below, so that they report the life left after the damage.
  heal(-missDamage);
  if (dropped)
    gameEvent("hold", {{"lane", static_cast<int>(lane)}, {"phase", "drop"}, {"life", life_}});
  else
    gameEvent("miss", {{"lane", static_cast<int>(lane)}, {"score", g.score.score}, {"combo", 0}, {"life", life_}});
  Ovaro::Audio::Play(Ovaro::AudioList::Miss, 1);
  if (engine::Ref<engine::Animator> result = g.resultAnimator(lane)) {
    result->setInteger("Check", kGradeMiss);
    startRoutine(after(0.5f, [result] {
      if (result) result->setInteger("Check", 0);
    }));
  }
  if (engine::Ref<engine::Animator> a = g.laneAnimator(lane)) {
    a->setBool("Miss", true);
    startRoutine(after(0.5f, [a] {
      if (a) a->setBool("Miss", false);
    }));
  }
  if (UIControllerTamble::Instance->notePass)
    UIControllerTamble::Instance->notePass->setValue(static_cast<float>(g.score.judged()));
  // Comes last because endSong clears the notes and changes the phase; onTick checks the phase
  // before it takes the next note.
  if (life_ <= 0) endSong(false);
}

// Takes damage as a negative amount and keeps the life within 0 to `lifeMax`: a life of 2 less 5
// gives 0. It does not end the song; callers that do damage test for 0 themselves.
void ChartPlayTamble::heal(int amount) {
  life_ = std::clamp(life_ + amount, 0, lifeMax);
  if (lifeBar_) lifeBar_->setHealth(life_);
  if (UIControllerTamble::Instance->noteMiss)
    UIControllerTamble::Instance->noteMiss->setValue(static_cast<float>(lifeMax - life_));
}

void ChartPlayTamble::endSong(bool cleared) {
  GameControllerTamble& g = game();
  for (const engine::Ref<ChartNoteTamble>& n : live_)
    if (n) NoteTamble::Remove(n->sceneObject());
  live_.clear();
  // Set early, so onTick and Tap do nothing more for this play. Only a lost song stops the music;
  // after a cleared one it is left alone.
  phase_ = cleared ? Phase::Cleared : Phase::Lost;
  if (!cleared)
    if (const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic) src->stop();
  const ScoreTamble& s = g.score;
  SongPlayTamble& p = lastPlay_;
  p = {};
  p.song = songKey();
  p.difficulty = difficulty_;
  p.cleared = cleared;
  p.score = s.score;
  p.accuracy = static_cast<float>(s.accuracy());
  p.bestCombo = s.bestCombo;
  p.grade1 = s.passes[0];
  p.grade2 = s.passes[1];
  p.misses = s.misses;
  p.grade = gradeLetter(s.accuracy(), cleared);
  // The flag is needed besides the miss count, because a tap on an empty lane breaks the full
  // combo without counting as a miss.
  p.fullCombo = cleared && fullCombo_ && s.misses == 0;
  // The record must be complete before this call, which stores the result and tells whether it is
  // a new best.
  lastNewBest_ = ProgressTamble::instance().chartEnded(p);
  // A lost song adds nothing to the season, so retries until a clear do not swell its totals.
  if (cleared) {
    ++record().weeksCompleted;
    ++season_.songs;
    season_.score += p.score;
    season_.notes += static_cast<int>(chart_->notes.size());
    season_.perfect += p.grade1;
    season_.good += p.grade2;
    season_.misses += p.misses;
    season_.fullCombos += p.fullCombo ? 1 : 0;
  } else {
    ++record().losses;
  }
  engine::Json fields{{"week", week_}, {"difficulty", difficulty_}, {"grade", p.grade}, {"fullCombo", p.fullCombo}};
  fields.update(s.weekFields());
  gameEvent(cleared ? "song_cleared" : "song_lost", fields);
  g.gameState = cleared ? GameControllerTamble::GameState::PAUSE : GameControllerTamble::GameState::GAMEOVER;
  gameEvent("state", {{"state", cleared ? "PAUSE" : "GAMEOVER"}});
  g.SetAnimatorBackground(false);
  UIControllerTamble& ui = *UIControllerTamble::Instance;
  if (cleared) {
    ui.ShowNextWeek();
    return;
  }
  // A lost song waits a second before its end screen opens, while a cleared one goes on to the
  // next week at once.
  startRoutine(after(1.0f, [] {
    UIControllerTamble& u = *UIControllerTamble::Instance;
    u.OpenScreen(*u.endGameScreen);
  }));
}

// `action` is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// lambda would dangle once the wait begins.
engine::Routine ChartPlayTamble::after(float seconds, std::function<void()> action) {
  co_await engine::wait::seconds(seconds);
  action();
}

void ChartPlayTamble::describe(engine::meta::TypeBuilder<ChartPlayTamble>& t) {
  using C = ChartPlayTamble;
  // Only the instance and the tuning fields are registered here, not the state of a play such as
  // `songTime_` or `live_`.
  t.staticField("Instance", &C::Instance)
      .field("lifeMax", &C::lifeMax)
      .field("missDamage", &C::missDamage)
      .field("ghostDamage", &C::ghostDamage)
      .field("perfectHeal", &C::perfectHeal)
      .field("goodHeal", &C::goodHeal)
      .field("lifeOwner", &C::lifeOwner)
      .field("lifeOffset", &C::lifeOffset);
}

// The scene publishes its ChartPlayTamble when it starts; a fresh process has none.
const engine::ProcessReset kResetInstance{[] { ChartPlayTamble::Instance = {}; }};
