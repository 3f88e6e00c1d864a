#include "game/PauseMenuTamble.h"

#include <string>

#include "engine/codec/Describe.h"
#include "engine/core/Input.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/Json.h"
#include "engine/time/Time.h"
#include "game/ChartPlayTamble.h"
#include "game/GameControllerTamble.h"
#include "game/PlayRecord.h"
#include "game/UIControllerTamble.h"

namespace {
// The slot outlives the scene (the liveness test tells a stale one); a fresh process starts empty.
const engine::ProcessReset kReset{[] { PauseMenuTamble::Instance = {}; }};
}  // namespace

namespace {
bool shown(const engine::Ref<engine::SceneObject>& o) { return o.alive() && o->activeInScene(); }
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o.alive() && o->activeFlag() != on) o->setActive(on);
}
}  // namespace

bool PauseMenuTamble::weekRunning() {
  if (!GameControllerTamble::Instance.alive() || !UIControllerTamble::Instance.alive()) return false;
  const GameControllerTamble& game = *GameControllerTamble::Instance;
  const UIControllerTamble& ui = *UIControllerTamble::Instance;
  return game.gameState == GameControllerTamble::GameState::PLAYING && !shown(ui.tapToPlayPanel) &&
         shown(ui.inGameScreen);
}

void PauseMenuTamble::onStart() {
  Instance = this;
  show(menuPanel, false);
  show(countdownPanel, false);
  show(pauseButton, false);
}

void PauseMenuTamble::onTick() {
  show(pauseButton, weekRunning() && !holding_);
  // The back key takes the player back to the menu during the countdown (not in the frame the
  // countdown began: that key pressed Resume). During play it presses the pause button.
  if (counting_ && engine::Time::frameCount() != countdownFrame_ &&
      engine::World::current().input().keyPressed(engine::Key::Escape))
    Open("key");
}

void PauseMenuTamble::onAppPause(bool paused) {
  // Coming back to the foreground leaves the menu up: the player resumes when ready.
  if (paused && (holding_ || weekRunning())) Open("focus");
}

void PauseMenuTamble::Open(std::string_view reason) {
  if (!holding_ && !weekRunning()) return;
  if (counting_) {
    stopRoutine(countdown_);
    counting_ = false;
  } else if (holding_ && shown(menuPanel)) {
    return;  // already open
  }
  holding_ = true;
  engine::Time::setPaused(true);
  show(countdownPanel, false);
  show(menuPanel, true);
  show(pauseButton, false);
  gameEvent("pause_menu", {{"opened", true}, {"reason", std::string(reason)}});
}

void PauseMenuTamble::OnClick_Pause() {
  // The back key presses the pause button too; the transcript tells the two apart.
  Open(engine::World::current().input().keyPressed(engine::Key::Escape) ? "key" : "button");
}

void PauseMenuTamble::OnClick_Resume() {
  if (!holding_ || counting_) return;
  show(menuPanel, false);
  show(countdownPanel, true);
  counting_ = true;
  countdownFrame_ = engine::Time::frameCount();
  countdown_ = startRoutine(countDown());
}

engine::Routine PauseMenuTamble::countDown() {
  for (int n = countdownFrom; n > 0; --n) {
    if (countdownText) countdownText->text = std::to_string(n);
    gameEvent("countdown", {{"n", n}});
    // Real time: the game's own time stands still until the countdown is over.
    co_await engine::wait::realSeconds(1);
  }
  counting_ = false;
  show(countdownPanel, false);
  release();
  gameEvent("resumed");
}

void PauseMenuTamble::close(std::string_view choice) {
  if (counting_) stopRoutine(countdown_);
  counting_ = false;
  show(menuPanel, false);
  show(countdownPanel, false);
  release();
  gameEvent("pause_menu", {{"opened", false}, {"reason", std::string(choice)}});
}

void PauseMenuTamble::release() {
  if (!holding_) return;
  holding_ = false;
  engine::Time::setPaused(false);
}

void PauseMenuTamble::OnClick_Restart() {
  if (!holding_) return;
  close("restart");
  if (GameControllerTamble::Instance.alive()) GameControllerTamble::Instance->AbandonWeek();
  // A song in play stops with its notes; it stays chosen for the tap to play.
  if (ChartPlayTamble::Instance.alive()) ChartPlayTamble::Instance->Abandon();
  // The same week again, from its tap-to-play panel.
  if (UIControllerTamble::Instance.alive()) UIControllerTamble::Instance->OnClick_Restart();
}

void PauseMenuTamble::OnClick_Home() {
  if (!holding_) return;
  close("home");
  // The button's scene move takes the player home at the end of the frame.
  if (GameControllerTamble::Instance.alive()) GameControllerTamble::Instance->AbandonWeek();
  if (ChartPlayTamble::Instance.alive()) ChartPlayTamble::Instance->Abandon();
}

void PauseMenuTamble::onDisable() {
  // A scene that goes while the menu shows must not leave the next one stopped.
  counting_ = false;
  release();
}

void PauseMenuTamble::describe(engine::meta::TypeBuilder<PauseMenuTamble>& t) {
  using P = PauseMenuTamble;
  t.staticField("Instance", &P::Instance)
      .field("pauseButton", &P::pauseButton)
      .field("menuPanel", &P::menuPanel)
      .field("countdownPanel", &P::countdownPanel)
      .field("countdownText", &P::countdownText)
      .field("countdownFrom", &P::countdownFrom)
      .method("OnClick_Pause", &P::OnClick_Pause)
      .method("OnClick_Resume", &P::OnClick_Resume)
      .method("OnClick_Restart", &P::OnClick_Restart)
      .method("OnClick_Home", &P::OnClick_Home);
}

// The scene publishes its PauseMenuTamble when it starts; a fresh process has none.
const engine::ProcessReset kResetInstance{[] { PauseMenuTamble::Instance = {}; }};
