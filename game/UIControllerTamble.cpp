#include "game/UIControllerTamble.h"

#include "Ovaro/Ads/AdAssignment.h"
#include "game/GameControllerTamble.h"
#include "game/PlayRecord.h"

void UIControllerTamble::onStart() { Instance = this; }

void UIControllerTamble::OpenScreen(engine::SceneObject& screen) {
  screen.setActive(true);
  // Opening the screen that is already open must not hide it.
  if (currentScreen.alive() && currentScreen.get() != &screen) currentScreen->setActive(false);
  currentScreen = &screen;
  gameEvent("screen", {{"name", screen.name()}});
}

void UIControllerTamble::ShowNextWeek() {
  buttonPanel->setActive(false);
  countPanel->setActive(false);
  nextWeekPanel->setActive(true);
  gameEvent("panel", {{"name", nextWeekPanel->name()}});
}

void UIControllerTamble::HidenNextWeek() {
  nextWeekPanel->setActive(false);
  buttonPanel->setActive(true);
  countPanel->setActive(true);
}

void UIControllerTamble::OnClick_Start() {
  OpenScreen(*inGameScreen);
  tapToPlayPanel->setActive(true);
  gameEvent("panel", {{"name", tapToPlayPanel->name()}});
}

void UIControllerTamble::OnClick_NextWeek() {
  AdAssignment::ShowAds();
  HidenNextWeek();
  tapToPlayPanel->setActive(true);
  gameEvent("panel", {{"name", tapToPlayPanel->name()}});
}

void UIControllerTamble::OnClick_TapToPlay() {
  tapToPlayPanel->setActive(false);
  GameControllerTamble::Instance->Play();
}

void UIControllerTamble::OnClick_Restart() {
  AdAssignment::ShowAds();
  ++engine::World::current().service<PlayRecord>().restarts;
  OpenScreen(*inGameScreen);
  tapToPlayPanel->setActive(true);
  gameEvent("panel", {{"name", tapToPlayPanel->name()}});
}

void UIControllerTamble::OnClick_Left() { GameControllerTamble::Instance->RaycastLeft(); }
void UIControllerTamble::OnClick_Up() { GameControllerTamble::Instance->RaycastUp(); }
void UIControllerTamble::OnClick_Down() { GameControllerTamble::Instance->RaycastDown(); }
void UIControllerTamble::OnClick_Right() { GameControllerTamble::Instance->RaycastRight(); }

engine::Ref<engine::SceneObject> UIControllerTamble::laneButton(TypeNote lane) const {
  switch (lane) {
    case TypeNote::Left:
      return left;
    case TypeNote::Up:
      return up;
    case TypeNote::Down:
      return down;
    case TypeNote::Right:
      return right;
  }
  return {};
}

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
      .method("ShowNextWeek", &U::ShowNextWeek)
      .method("HidenNextWeek", &U::HidenNextWeek)
      .method("OnClick_Start", &U::OnClick_Start)
      .method("OnClick_NextWeek", &U::OnClick_NextWeek)
      .method("OnClick_TapToPlay", &U::OnClick_TapToPlay)
      .method("OnClick_Restart", &U::OnClick_Restart)
      .method("OnClick_Left", &U::OnClick_Left)
      .method("OnClick_Up", &U::OnClick_Up)
      .method("OnClick_Down", &U::OnClick_Down)
      .method("OnClick_Right", &U::OnClick_Right);
}

