/*
 * Lets a run go without a person: it attaches the bot, starts play and reports at the end. A start
 * is only requested here; StartRequestTamble waits on a persistent object until the gameplay scene
 * is ready, then presses the same UI handlers a player would. The bot's settings are also noted in
 * the PlayRecord service, from which runSummary later reads them along with the counts of the run.
 */
#include "game/Runs.h"

#include <fmt/format.h>

#include "engine/app/Random.h"
#include "engine/codec/Describe.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/AutoplayTamble.h"
#include "game/GameControllerTamble.h"
#include "game/PlayRecord.h"
#include "game/SongLibrary.h"
#include "game/UIControllerTamble.h"

AutoplayTamble& attachAutoplay(engine::World& world, double accuracy) {
  engine::SceneObject& o = world.make("Autoplay");
  world.markPersistent(o);
  auto& bot = o.add<AutoplayTamble>();
  // Brought into 0 to 1, so 1.5 plays as 1 and -0.2 as 0. The record below takes the value after
  // this step, so the summary names the accuracy really used.
  bot.accuracy = static_cast<float>(accuracy < 0 ? 0 : accuracy > 1 ? 1 : accuracy);
  bot.seed(engine::Random::generator()());
  PlayRecord& r = world.service<PlayRecord>();
  r.autoplay = true;
  r.accuracy = bot.accuracy;
  return bot;
}

void requestStart(engine::World& world, int week, const std::string& difficulty, bool classic) {
  engine::SceneObject& o = world.make("Start Request");
  world.markPersistent(o);
  auto& r = o.add<StartRequestTamble>();
  // A negative week is the mark for Classic that onTick tests, so `classic` overrides whatever
  // week was passed.
  r.week = classic ? -1 : week;
  r.difficulty = difficulty;
}

void requestSongStart(engine::World& world, Song song, const std::string& difficulty) {
  world.service<SongLibrary>().keep(std::move(song));
  engine::SceneObject& o = world.make("Start Request");
  world.markPersistent(o);
  auto& r = o.add<StartRequestTamble>();
  // The week stays at its default of -1 here; onTick tests keptSong first, so that is not taken
  // for Classic.
  r.keptSong = true;
  r.difficulty = difficulty;
}

void StartRequestTamble::onTick() {
  // Polls on each tick, since the controllers and the home screen may appear only after a scene
  // load.
  if (done_ || !UIControllerTamble::Instance.alive() || !GameControllerTamble::Instance.alive()) return;
  UIControllerTamble& ui = *UIControllerTamble::Instance;
  if (!ui.homeScreen || ui.CurrentScreen() != ui.homeScreen.get()) return;
  // Set before anything is started, so that a further tick of this object cannot start a second
  // play.
  done_ = true;
  if (keptSong) {
    const SongLibrary& songs = SongLibrary::current();
    if (!songs.kept()) throw std::logic_error("StartRequestTamble: no song kept");
    ui.PlaySong(*songs.kept(), difficulty);
  } else if (week < 0)
    ui.OnClick_Start();
  else
    ui.PlayWeek(week, difficulty);
  // Comes after the play is chosen, for all three kinds of start, to press the panel that waits
  // for a tap.
  ui.OnClick_TapToPlay();
  engine::World::current().destroy(sceneObject());
}

void StartRequestTamble::describe(engine::meta::TypeBuilder<StartRequestTamble>& t) {
  t.field("week", &StartRequestTamble::week)
      .field("difficulty", &StartRequestTamble::difficulty)
      .field("keptSong", &StartRequestTamble::keptSong);
}

bool clickButton(engine::SceneObject& button) { return engine::ui::EventSystem::current().click(button); }

std::string runSummary(engine::World& world) {
  // May be null when no part of the run made the record, hence the tests of `r` before each use.
  const PlayRecord* r = world.findService<PlayRecord>();
  std::string out =
      fmt::format("Tamble: {:.1f} s played{}\n", world.time().realTime,
                  r && r->autoplay ? fmt::format(" by the autoplay bot (accuracy {:.2f})", r->accuracy) : "");
  if (!r || r->weeksBegun == 0) return out + "  no week was played\n";
  out += fmt::format("  weeks:  {} begun, {} completed (furthest: week {})\n", r->weeksBegun, r->weeksCompleted,
                     r->highestWeek);
  out += fmt::format("  notes:  {} spawned, {} passed (grade 1: {}, grade 2: {}), {} missed\n", r->notesSpawned,
                     r->passed(), r->passes[0], r->passes[1], r->misses);
  out += fmt::format("  score:  {} points over all weeks\n", r->totalScore);
  out += fmt::format("  losses: {}, restarts: {}\n", r->losses, r->restarts);
  // The controller may be gone by the time the run ends; the summary then simply lacks this line.
  if (GameControllerTamble::Instance.alive()) {
    const GameControllerTamble& g = *GameControllerTamble::Instance;
    out += fmt::format("  at the end: week {}, {}, {} passed and {} missed in it\n", g.week, gameStateName(g.gameState),
                       g.NotesPass(), g.NotesMiss());
  }
  return out;
}

void printSummary(engine::World& world, std::FILE* out) {
  std::fputs(runSummary(world).c_str(), out);
  std::fflush(out);
}
