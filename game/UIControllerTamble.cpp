/*
 * Moves the player between screens and panels and sends each button press to one of two kinds of
 * play: a charted song held by ChartPlayTamble, or Classic, run by GameControllerTamble. No flag
 * here records which is on; charted() works it out at each call from whether a song is selected. A
 * handler that starts play must therefore select or deselect first, then open the in-game screen,
 * then show the tap-to-play panel, whose tap starts the play. The progress record supplies what
 * the home screen and the result panels show.
 */
#include "game/UIControllerTamble.h"

#include <algorithm>
#include <array>
#include <string>

#include "Ovaro/Ads/AdAssignment.h"
#include "engine/codec/Describe.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/Json.h"
#include "engine/time/Time.h"
#include "game/ChartPlayTamble.h"
#include "game/GameControllerTamble.h"
#include "game/PlayRecord.h"
#include "game/ProgressTamble.h"
#include "game/SongLibrary.h"
#include "game/WeekSelectTamble.h"

namespace {
// The slot outlives the scene (the liveness test tells a stale one); a fresh process starts empty.
const engine::ProcessReset kReset{[] { UIControllerTamble::Instance = {}; }};
}  // namespace

void UIControllerTamble::onStart() { Instance = this; }

// The new screen goes active before the old one is hidden, and currentScreen changes last, so
// until then CurrentScreen() still gives the former screen.
void UIControllerTamble::OpenScreen(engine::SceneObject& screen) {
  screen.setActive(true);
  // Opening the screen that is already open must not hide it.
  if (currentScreen.alive() && currentScreen.get() != &screen) currentScreen->setActive(false);
  currentScreen = &screen;
  // These refreshes run on every opening, even of the screen already shown, so the home line and
  // the end figures follow the latest record.
  if (&screen == homeScreen.get()) ShowProgress();
  if (&screen == endGameScreen.get()) showResults(endResults);
  gameEvent("screen", {{"name", screen.name()}});
}

// Must be undone by HidenNextWeek, which brings back the two panels hidden here.
void UIControllerTamble::ShowNextWeek() {
  buttonPanel->setActive(false);
  countPanel->setActive(false);
  nextWeekPanel->setActive(true);
  showResults(nextWeekResults);
  gameEvent("panel", {{"name", nextWeekPanel->name()}});
}

void UIControllerTamble::HidenNextWeek() {
  nextWeekPanel->setActive(false);
  buttonPanel->setActive(true);
  countPanel->setActive(true);
}

namespace {
// The charted play when a song is chosen (the week select, Continue, the next week), else none: Classic.
ChartPlayTamble* charted() {
  // The liveness test comes first because Instance may still refer to a controller of an unloaded
  // scene. Ask again after a Select or Deselect instead of keeping the pointer as the answer.
  return ChartPlayTamble::Instance.alive() && ChartPlayTamble::Instance->selected() ? &*ChartPlayTamble::Instance
                                                                                    : nullptr;
}
}  // namespace

// Without the Deselect a song chosen earlier would stay selected, and both the panel and the tap
// would take it instead of Classic.
void UIControllerTamble::OnClick_Start() {
  if (ChartPlayTamble::Instance.alive()) ChartPlayTamble::Instance->Deselect();  // Classic
  OpenScreen(*inGameScreen);
  showTapToPlay();
}

void UIControllerTamble::OnClick_WeekSelect() {
  if (weekSelectScreen) OpenScreen(*weekSelectScreen);
}

// Needs a live ChartPlayTamble and does not ask whether the week is unlocked:
// WeekSelectTamble::ChooseWeek checks the lock before calling, and OnClick_Continue passes only
// the furthest unlocked week.
void UIControllerTamble::PlayWeek(int week, const std::string& difficulty) {
  ChartPlayTamble::Instance->Select(week, difficulty);
  OpenScreen(*inGameScreen);
  showTapToPlay();
}

void UIControllerTamble::PlaySong(const Song& song, const std::string& difficulty) {
  ChartPlayTamble::Instance->SelectSong(song, difficulty, -1);
  OpenScreen(*inGameScreen);
  showTapToPlay();
}

void UIControllerTamble::OnClick_Continue() {
  if (ChartPlayTamble::Instance.alive() && WeekSelectTamble::seasonStarted()) {
    PlayWeek(WeekSelectTamble::furthestUnlocked(), ProgressTamble::instance().difficulty);
    return;
  }
  if (ChartPlayTamble::Instance.alive()) ChartPlayTamble::Instance->Deselect();
  GameControllerTamble& game = *GameControllerTamble::Instance;
  // With 5 weeks a recorded furthestWeek of 7 becomes 4. The max keeps the upper bound at 0 for an
  // empty table, since std::clamp requires a lower bound no greater than the upper.
  const int weeks = static_cast<int>(game.listWeeks.size());
  // A record from a longer week table than this build's goes on from its last week.
  game.week = std::clamp(ProgressTamble::instance().furthestWeek, 0, std::max(weeks - 1, 0));
  OpenScreen(*inGameScreen);
  showTapToPlay();
}

void UIControllerTamble::ShowProgress() {
  const ProgressTamble& p = ProgressTamble::instance();
  // Without a live game controller the table size is unknown, so the record sets its own limit: a
  // furthestWeek of 3 gives 4 weeks and stays 3 after the clamp.
  const int weeks = GameControllerTamble::Instance.alive()
                        ? static_cast<int>(GameControllerTamble::Instance->listWeeks.size())
                        : p.furthestWeek + 1;
  const int week = std::clamp(p.furthestWeek, 0, std::max(weeks - 1, 0));
  const bool season = WeekSelectTamble::seasonStarted();
  if (continueButton) continueButton->setActive(season || p.hasProgress());
  // Names the season first and Classic second, the preference OnClick_Continue has; change the two
  // together or the label will promise another week than the button plays.
  if (continueLabel)
    continueLabel->text =
        season ? "Continue: " + weekName(WeekSelectTamble::furthestUnlocked()) + " (" + p.difficulty + ")"
               : "Continue: " + weekName(week);
  if (bestText) {
    // The best is the highest score in p.weeks, 0 if there are none; the season's results, kept in
    // p.charts, do not count towards it.
    int best = 0;
    for (const WeekBestTamble& w : p.weeks) best = std::max(best, w.bestScore);
    bestText->text =
        p.hasProgress() || best > 0 ? "Furthest: " + weekName(week) + "   Best score: " + std::to_string(best) : "";
  }
}

// The next-week panel is taken down before the branch, so the button and count panels are back
// whichever way this goes on. For Classic the week is not advanced here: showTapToPlay takes
// game.week as it stands.
void UIControllerTamble::OnClick_NextWeek() {
  AdAssignment::ShowAds();
  HidenNextWeek();
  if (ChartPlayTamble* c = charted()) {
    // The season goes on with the next week's song at the same difficulty; after the last, its end.
    if (c->week() + 1 >= SongLibrary::weeks()) {
      // Week numbers start at 0, so with six weeks the last is 5, and 5 + 1 >= 6 ends the season.
      // SeasonEndTamble reads the season's totals from ChartPlayTamble when it is enabled, after
      // this Deselect, so deselecting has to leave them in place.
      c->Deselect();
      if (seasonScreen) OpenScreen(*seasonScreen);
      return;
    }
    c->Select(c->week() + 1, c->difficulty());
  }
  showTapToPlay();
}

// A selected song supplies the figures only once its phase is Cleared or Lost; in any other phase
// Classic's last result is shown. Without a results object or a live game controller the texts
// stay as they were.
void UIControllerTamble::showResults(const engine::Ref<ResultsTamble>& results) {
  if (!results || !GameControllerTamble::Instance.alive()) return;
  if (const ChartPlayTamble* c = charted();
      c && (c->phase() == ChartPlayTamble::Phase::Cleared || c->phase() == ChartPlayTamble::Phase::Lost)) {
    const SongPlayTamble& p = c->lastPlay();
    results->ShowSong(p, c->song() ? c->song()->title : "", c->lastNewBest(),
                      ProgressTamble::instance().chartBest(p.song, p.difficulty));
    return;
  }
  const GameControllerTamble& game = *GameControllerTamble::Instance;
  results->Show(game.lastResult, game.lastNewBest, ProgressTamble::instance().best(game.lastResult.week));
}

// Only prepares the panel: nothing is started until OnClick_TapToPlay. The score and the sliders
// are reset here for Classic alone.
void UIControllerTamble::showTapToPlay() {
  tapToPlayPanel->setActive(true);
  if (const ChartPlayTamble* c = charted(); c && c->song()) {
    if (nextPlayText)
      nextPlayText->text = weekName(c->week()) + ": " + c->song()->title + " (" + c->difficulty() + ") is next";
    if (weekText) weekText->text = weekName(c->week());
  } else if (GameControllerTamble::Instance.alive()) {
    GameControllerTamble& game = *GameControllerTamble::Instance;
    // The panel shows the week about to be played, not the figures of the one before it.
    game.score.reset();
    if (nextPlayText) nextPlayText->text = weekName(game.week) + " is next";
    if (weekText) weekText->text = weekName(game.week);
    if (notePass) {
      notePass->setMaxValue(static_cast<float>(game.currentWeek().maxNote));
      notePass->setValue(0);
    }
    if (noteMiss) noteMiss->setValue(0);
  }
  gameEvent("panel", {{"name", tapToPlayPanel->name()}});
}

// Asks charted() anew, so the tap starts whatever is selected at that moment.
void UIControllerTamble::OnClick_TapToPlay() {
  tapToPlayPanel->setActive(false);
  if (ChartPlayTamble* c = charted())
    c->Play();
  else
    GameControllerTamble::Instance->CountIn();
}

// Leaves the selection and game.week alone, so the same song or Classic week comes up again.
void UIControllerTamble::OnClick_Restart() {
  AdAssignment::ShowAds();
  ++engine::World::current().service<PlayRecord>().restarts;
  OpenScreen(*inGameScreen);
  showTapToPlay();
}

// A pause stops the notes under the menu; a lane key pressed then must not pass one.
void UIControllerTamble::OnClick_Left() {
  if (engine::Time::paused()) return;
  // A selected song takes the press only while it is in the Playing phase; before and after that
  // the press goes to the Classic controller. The other three lanes work the same way.
  if (ChartPlayTamble* c = charted(); c && c->phase() == ChartPlayTamble::Phase::Playing)
    c->Tap(TypeNote::Left);
  else
    GameControllerTamble::Instance->RaycastLeft();
}
void UIControllerTamble::OnClick_Up() {
  if (engine::Time::paused()) return;
  if (ChartPlayTamble* c = charted(); c && c->phase() == ChartPlayTamble::Phase::Playing)
    c->Tap(TypeNote::Up);
  else
    GameControllerTamble::Instance->RaycastUp();
}
void UIControllerTamble::OnClick_Down() {
  if (engine::Time::paused()) return;
  if (ChartPlayTamble* c = charted(); c && c->phase() == ChartPlayTamble::Phase::Playing)
    c->Tap(TypeNote::Down);
  else
    GameControllerTamble::Instance->RaycastDown();
}
void UIControllerTamble::OnClick_Right() {
  if (engine::Time::paused()) return;
  if (ChartPlayTamble* c = charted(); c && c->phase() == ChartPlayTamble::Phase::Playing)
    c->Tap(TypeNote::Right);
  else
    GameControllerTamble::Instance->RaycastRight();
}

engine::Ref<engine::SceneObject> UIControllerTamble::laneButton(TypeNote lane) const {
  // One row per lane, in TypeNote's order.
  static constexpr std::array<engine::Ref<engine::SceneObject> UIControllerTamble::*, kLaneCount> kButtons{
      &UIControllerTamble::left, &UIControllerTamble::up, &UIControllerTamble::down, &UIControllerTamble::right};
  // A negative lane turns into a huge unsigned index, so the one bounds test refuses values on
  // both sides: 3 gives the right button, 4 and -1 an empty reference.
  const auto i = static_cast<size_t>(lane);
  return i < kButtons.size() ? this->*kButtons[i] : engine::Ref<engine::SceneObject>{};
}

// Scene data binds buttons to handlers by these names, so a renamed string, even the odd
// HidenNextWeek, needs the same change in the scenes.
void UIControllerTamble::describe(engine::meta::TypeBuilder<UIControllerTamble>& t) {
  using U = UIControllerTamble;
  t.staticField("Instance", &U::Instance)
      .field("homeScreen", &U::homeScreen)
      .field("inGameScreen", &U::inGameScreen)
      .field("endGameScreen", &U::endGameScreen)
      .field("currentScreen", &U::currentScreen, engine::meta::kRuntime)
      .field("left", &U::left)
      .field("up", &U::up)
      .field("down", &U::down)
      .field("right", &U::right)
      .field("buttonPanel", &U::buttonPanel)
      .field("countPanel", &U::countPanel)
      .field("nextWeekPanel", &U::nextWeekPanel)
      .field("tapToPlayPanel", &U::tapToPlayPanel)
      .field("noteMiss", &U::noteMiss)
      .field("notePass", &U::notePass)
      .field("weekText", &U::weekText)
      .field("continueButton", &U::continueButton)
      .field("continueLabel", &U::continueLabel)
      .field("bestText", &U::bestText)
      .field("nextPlayText", &U::nextPlayText)
      .field("nextWeekResults", &U::nextWeekResults)
      .field("endResults", &U::endResults)
      .field("weekSelectScreen", &U::weekSelectScreen)
      .field("seasonScreen", &U::seasonScreen)
      .method("ShowNextWeek", &U::ShowNextWeek)
      .method("HidenNextWeek", &U::HidenNextWeek)
      .method("OnClick_Start", &U::OnClick_Start)
      .method("OnClick_NextWeek", &U::OnClick_NextWeek)
      .method("OnClick_TapToPlay", &U::OnClick_TapToPlay)
      .method("OnClick_Restart", &U::OnClick_Restart)
      .method("OnClick_Continue", &U::OnClick_Continue)
      .method("OnClick_WeekSelect", &U::OnClick_WeekSelect)
      .method("OnClick_Left", &U::OnClick_Left)
      .method("OnClick_Up", &U::OnClick_Up)
      .method("OnClick_Down", &U::OnClick_Down)
      .method("OnClick_Right", &U::OnClick_Right);
}

// The scene publishes its UIControllerTamble when it starts; a fresh process has none.
const engine::ProcessReset kResetInstance{[] { UIControllerTamble::Instance = {}; }};
