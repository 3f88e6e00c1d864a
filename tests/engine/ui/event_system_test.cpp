// The UI event system: press, release and click in order on the object under the pointer, release
// off the button, interactable buttons, the pointer ray cast's order, clicks by code and by key.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/World.h"

using namespace engine;
using namespace engine::ui;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

// Drives the event system with queued pointer and key events and checks which objects hear the
// steps, and in what order. StepJournal components write through this pointer into the fixture's
// list, and the onClick listeners add to the same list, so comparing the whole list also catches a
// step too many. Queued input takes effect when frames runs, while click and clickNamed act before
// they return. Tests think in world units; points pass through the main camera to become screen
// positions.
std::vector<std::string>* g_journal = nullptr;

// Any component can take pointer steps; this one writes them down.
class StepJournal : public Component,
                    public PointerPressHandler,
                    public PointerReleaseHandler,
                    public PointerClickHandler {
 public:
  // All three handlers go through note, so a line reads as object name, dot, step.
  void onPointerPress(PointerEventData& e) override { note("press", e); }
  void onPointerRelease(PointerEventData& e) override { note("release", e); }
  void onPointerClick(PointerEventData& e) override { note("click", e); }
  // Reached only through a listener bound by name in scene data. The ending .bound keeps it apart
  // from the .click line a pointer step would write.
  void Clicked() { g_journal->push_back(name() + ".bound"); }
  // Publishes the method under the string that the scene's onClick entry names.
  static void describe(meta::TypeBuilder<StepJournal>& t) { t.method("Clicked", &StepJournal::Clicked); }

 private:
  void note(const char* step, PointerEventData& e) {
    // Also checks the event itself: if its pressed object is not the one this component sits on,
    // the line becomes "Left.press(not pressed)" and no expected list matches.
    g_journal->push_back(name() + "." + step + (e.pressed.get() == &sceneObject() ? "" : "(not pressed)"));
  }
};

class EventSystemTest : public WorldTest {
 protected:
  EventSystemTest() {
    // The scene test names this type as Tests.StepJournal in its JSON, so it must be registered
    // before that scene loads.
    engine::meta::registerType<StepJournal>("Tests.StepJournal");
    g_journal = &journal;
    Screen::setSize(1080, 1920);
    SceneObject& cam = world->make("Camera");
    // screenOf converts through Camera::main, so a main camera has to exist before a test queues
    // its first pointer event.
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.add<Camera>();
    camera->orthographicSize = 10;
    canvas = &world->make("Canvas");
    canvas->add<Canvas>();
  }
  // The list is a member and dies with the fixture, so the global pointer must not outlive it. The
  // base destructor runs after this body, when the pointer is already null, so no step may be
  // noted from then on.
  ~EventSystemTest() override { g_journal = nullptr; }

  // A button with an image of `size` at world `at`, and a journal beside it.
  Button& button(const std::string& name, Vector2 at, Vector2 size = {2, 1}, SceneObject* parent = nullptr) {
    // Without a parent the button goes under the fixture's canvas. It needs some canvas above it,
    // because images outside every canvas take no pointer hits.
    SceneObject& o = world->make(name, &(parent ? *parent : *canvas).transform());
    o.transform().setPosition({at.x, at.y, 0});
    auto& img = o.add<Image>();
    img.size = size;
    // The journal goes on ahead of the button, in line with the expected lists, where the .click
    // line comes before .onClick.
    o.add<StepJournal>();
    auto& b = o.add<Button>();
    // The name is captured by value because the listener lives on after this call, when the
    // reference parameter may no longer be valid.
    b.onClick.addListener([this, name] { journal.push_back(name + ".onClick"); });
    return b;
  }
  Vector2 screenOf(Vector2 world) const {
    Vector3 s = Camera::main()->worldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
  }
  // Only queues the event; nothing is delivered until frames runs. The id tells pointers apart,
  // and tests with a single pointer leave it at 0.
  void pointer(PointerEvent::Kind kind, Vector2 world, int id = 0) {
    // The parameter hides the fixture's world, hence the explicit this.
    this->world->input().queue(PointerEvent{kind, screenOf(world), id});
  }
  // Press and release land in the same frame, so the system has to work through several events per
  // frame in the order they were queued.
  void tap(Vector2 at) {
    pointer(PointerEvent::Kind::Press, at);
    pointer(PointerEvent::Kind::Release, at);
    frames(1);
  }

  std::vector<std::string> journal;
  Camera* camera = nullptr;
  SceneObject* canvas = nullptr;
};

TEST_F(EventSystemTest, ATapRunsPressReleaseAndClickInThatOrder) {
  button("Left", {-3, -8});
  button("Right", {3, -8});
  tap({-3, -8});
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Left.release", "Left.click", "Left.onClick"}));
  journal.clear();
  // Press and release in different frames: the click comes with the release.
  pointer(PointerEvent::Kind::Press, {3, -8});
  // Three frames with the pointer held must still give one press line: the step belongs to the
  // event, not to the held state.
  frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"Right.press"}));
  // Right is centred on (3, -8) and covers x 2 to 4 and y -8.5 to -7.5, so the pointer may move
  // between press and release and still click.
  pointer(PointerEvent::Kind::Release, {3.9f, -8.4f});  // still on the 2 x 1 image
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Right.press", "Right.release", "Right.click", "Right.onClick"}));
}

TEST_F(EventSystemTest, WhileInputIsBlockedNothingReachesTheGame) {
  // A full-screen ad owns the screen: taps, keys and clicks by code reach nothing, and a press begun
  // before it cannot turn into a click after it.
  Button& left = button("Left", {-3, -8});
  EventSystem::current().mapKey(Key::Space, "Left");
  // This press is delivered before the block, which leaves a pressed object that the block has to
  // make the system forget.
  pointer(PointerEvent::Kind::Press, {-3, -8});
  frames(1);
  // Drops the Left.press line, so that from here on an empty journal means nothing got through.
  journal.clear();
  world->input().setBlocked(true);
  pointer(PointerEvent::Kind::Release, {-3, -8});
  tap({-3, -8});
  world->input().queue(KeyEvent{Key::Space, true});
  frames(1);
  // Clicks by code report the refusal through their result as well as leaving the journal empty.
  EXPECT_FALSE(EventSystem::current().click(left.sceneObject()));
  EXPECT_FALSE(EventSystem::current().clickNamed("Left"));
  // Input queued during the block is not merely ignored by the UI: after the frame, code reading
  // the key state or the pointer events sees none of it either.
  EXPECT_FALSE(world->input().key(Key::Space));
  EXPECT_TRUE(world->input().pointerEvents().empty());
  EXPECT_TRUE(journal.empty());
  world->input().setBlocked(false);
  // A frame without new input comes first, so events held back during the block would show up in
  // the journal.
  frames(1);
  pointer(PointerEvent::Kind::Release, {-3, -8});
  frames(1);
  EXPECT_TRUE(journal.empty()) << "the press before the block is gone";
  // A complete new tap works again, so the block leaves nothing disabled behind it.
  tap({-3, -8});
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Left.release", "Left.click", "Left.onClick"}));
}

TEST_F(EventSystemTest, AReleaseOffTheButtonGivesNoClick) {
  button("Left", {-3, -8});
  button("Right", {3, -8});
  pointer(PointerEvent::Kind::Press, {-3, -8});
  pointer(PointerEvent::Kind::Release, {0, 0});  // on nothing
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Left.release"}));
  journal.clear();
  // Released over another button: the release still goes to the pressed one, nobody is clicked.
  pointer(PointerEvent::Kind::Press, {-3, -8});
  pointer(PointerEvent::Kind::Release, {3, -8});
  frames(1);
  // Left hears the release although the pointer is over Right, so a pressed object can always end
  // its press. Right hears nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Left.release"}));
  journal.clear();
  // A release without a press, and a press on nothing, do nothing.
  pointer(PointerEvent::Kind::Release, {3, -8});
  // This press hits no element, so the release over Right that follows has no pressed object to
  // pair with.
  pointer(PointerEvent::Kind::Press, {0, 0});
  pointer(PointerEvent::Kind::Release, {3, -8});
  frames(1);
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, TouchesAreTrackedPerPointer) {
  button("Left", {-3, -8});
  button("Right", {3, -8});
  // The two touches overlap and end in reverse order. With one shared pressed object, the press of
  // pointer 2 would replace Left and its click would be lost; kept by id, both buttons get theirs.
  pointer(PointerEvent::Kind::Press, {-3, -8}, 1);
  pointer(PointerEvent::Kind::Press, {3, -8}, 2);
  pointer(PointerEvent::Kind::Release, {3, -8}, 2);
  pointer(PointerEvent::Kind::Release, {-3, -8}, 1);
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Right.press", "Right.release", "Right.click",
                                               "Right.onClick", "Left.release", "Left.click", "Left.onClick"}));
}

// The label covers the whole button and is the topmost hit, but has no handlers, so the steps go
// to its parent. The event's pressed object must then be Start and not the label, or the journal
// lines would carry the extra ending.
TEST_F(EventSystemTest, ChildElementsPassTheirHitsToTheButtonAbove) {
  Button& b = button("Start", {0, 0}, {4, 2});
  SceneObject& label = world->make("Label", &b.transform());
  label.add<Text>().size = {4, 2};
  ASSERT_EQ(EventSystem::current().raycast(screenOf({0, 0})), label.get<Text>());  // the child is on top
  tap({0, 0});
  EXPECT_EQ(journal, (std::vector<std::string>{"Start.press", "Start.release", "Start.click", "Start.onClick"}));
}

TEST_F(EventSystemTest, ANonInteractableButtonHearsTheStepsButRaisesNoClick) {
  Button& b = button("Left", {0, 0});
  // Only onClick is held back. Other handlers on the same object still get all three steps, so a
  // component beside a disabled button must check the state itself if it cares.
  b.setInteractable(false);
  EXPECT_EQ(b.state(), Button::State::Disabled);
  tap({0, 0});
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Left.release", "Left.click"}));
  EXPECT_EQ(b.graphic()->tint(), b.disabledColor);
}

TEST_F(EventSystemTest, TheButtonShowsPressedWhileHeldThenSelected) {
  Button& b = button("Left", {0, 0});
  Button& other = button("Other", {0, 5});
  Graphic* g = b.graphic();
  EXPECT_EQ(b.state(), Button::State::Normal);
  pointer(PointerEvent::Kind::Press, {0, 0});
  frames(1);
  EXPECT_TRUE(b.isPressed());
  EXPECT_EQ(g->tint(), b.pressedColor);
  // The tint multiplies the graphic's own color when drawn and leaves the color field as it was,
  // so going back to normal needs no saved copy.
  EXPECT_EQ(g->drawColor(), g->color * b.pressedColor);
  pointer(PointerEvent::Kind::Release, {0, 0});
  frames(1);
  EXPECT_FALSE(b.isPressed());
  // The click also selects the button, so after the release it goes to Selected rather than back
  // to Normal.
  EXPECT_EQ(b.state(), Button::State::Selected);
  EXPECT_EQ(EventSystem::current().selected(), &b.sceneObject());
  tap({0, 5});
  EXPECT_EQ(b.state(), Button::State::Normal);  // selection moved on
  EXPECT_EQ(g->tint(), b.normalColor);
  EXPECT_EQ(other.state(), Button::State::Selected);
}

TEST_F(EventSystemTest, ThePointerRayCastListsElementsTopmostFirst) {
  auto image = [&](const std::string& name, SceneObject& parent, Vector2 size) -> Image& {
    SceneObject& o = world->make(name, &parent.transform());
    auto& img = o.add<Image>();
    img.size = size;
    return img;
  };
  Image& back = image("Back", *canvas, {10, 10});
  Image& front = image("Front", *canvas, {2, 2});
  Image& ghost = image("Ghost", *canvas, {10, 10});
  // Ghost is the last child and covers everything Back does, so it would be the first hit if this
  // flag were ignored.
  ghost.raycastTarget = false;
  SceneObject& overlay = world->make("Overlay");
  overlay.add<Canvas>().sortOrder = 5;
  Image& popup = image("Popup", overlay, {1, 1});
  popup.transform().setPosition({3, 3, 0});
  auto& es = EventSystem::current();
  std::vector<EventSystem::Hit> hits;
  es.raycastAll(screenOf({0, 0}), hits);
  // Popup is no candidate here: it is 1 x 1 around (3, 3) and covers 2.5 to 3.5 on both axes.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].element, &front);  // later in the hierarchy: drawn over Back
  EXPECT_EQ(hits[1].element, &back);
  EXPECT_EQ(es.raycast(screenOf({3, 3})), &popup);  // the higher canvas first
  // Back is 10 x 10 around the origin and reaches 5 on each side, so 4.9 is inside and the 5.2
  // below is outside.
  EXPECT_EQ(es.raycast(screenOf({4.9f, -4.9f})), &back);
  EXPECT_FALSE(es.isPointerOverUI(screenOf({5.2f, 0})));
  EXPECT_TRUE(es.isPointerOverUI(screenOf({-1, 1})));
  front.sceneObject().setActive(false);
  EXPECT_EQ(es.raycast(screenOf({0, 0})), &back);
  front.sceneObject().setActive(true);
  // Disabling just the component takes the element out of the ray cast as surely as deactivating
  // its whole object.
  front.setEnabled(false);
  EXPECT_EQ(es.raycast(screenOf({0, 0})), &back);
  // Elements outside every canvas are not UI.
  SceneObject& loose = world->make("Loose");
  loose.add<Image>().size = {100, 100};
  EXPECT_FALSE(es.isPointerOverUI(screenOf({-5.5f, 9.5f})));
  // Scaled and moved elements: a 1 x 1 image scaled 2 around (4, 0) covers 3 .. 5.
  Image& scaled = image("Scaled", *canvas, {1, 1});
  scaled.transform().setPosition({4, 0, 0});
  scaled.transform().setLocalScale({2, 2, 1});
  // The point lies half a unit beyond Scaled and Back. The list still holds the two hits from the
  // first call, so a size of 0 also shows that raycastAll replaces its contents.
  es.raycastAll(screenOf({5.5f, 0.5f}), hits);
  EXPECT_EQ(hits.size(), 0u);
  // The scale counts on both axes: y runs from -1 to 1, so 0.9 hits, where the unscaled image
  // would end at 0.5.
  EXPECT_EQ(es.raycast(screenOf({3.1f, 0.9f})), &scaled);
}

TEST_F(EventSystemTest, ClicksByCodeByNameAndByKey) {
  Button& left = button("Left", {-3, -8});
  button("Right", {3, -8});
  auto& es = EventSystem::current();
  // No frame runs before the journal is compared, so a click by code must go through all its steps
  // before it returns.
  EXPECT_TRUE(es.click(left.sceneObject()));
  EXPECT_EQ(journal, (std::vector<std::string>{"Left.press", "Left.release", "Left.click", "Left.onClick"}));
  journal.clear();
  EXPECT_TRUE(es.clickNamed("Right"));
  EXPECT_FALSE(es.clickNamed("Nobody"));
  EXPECT_EQ(journal, (std::vector<std::string>{"Right.press", "Right.release", "Right.click", "Right.onClick"}));
  journal.clear();
  es.mapKey(Key::D, "Left");
  es.mapKey(Key::Enter, "");  // the selected one: Right, clicked last
  // The expected order follows the queue, Enter and then D, although D was mapped first.
  world->input().queue(KeyEvent{Key::Enter, true});
  world->input().queue(KeyEvent{Key::D, true});
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Right.press", "Right.release", "Right.click", "Right.onClick",
                                               "Left.press", "Left.release", "Left.click", "Left.onClick"}));
  journal.clear();
  // An inactive object refuses clicks both by reference and by name, and hears none of the steps.
  left.sceneObject().setActive(false);
  EXPECT_FALSE(es.click(left.sceneObject()));
  EXPECT_FALSE(es.clickNamed("Left"));
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, ClickListenersBoundInSceneData) {
  TempDir assets;
  Assets::setRoot(assets.path());
  std::filesystem::create_directories(assets.path() / "scenes");
  // The button refers to ctl, which stands later in the file, so the loader has to cope with
  // references to objects it has not read yet.
  std::ofstream(assets.path() / "scenes/Menu.json") << R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fields": {"orthographicSize": 4}}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 1}}], "children": [
      {"id": "start", "name": "Start", "position": [0, 2, 0], "components": [
        {"type": "Image", "fields": {"size": [3, 1], "color": [0, 0, 1, 1]}},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "ctl"}, "method": "Clicked"}],
                                      "pressedColor": [0.5, 0.5, 0.5, 1]}}]}]},
    {"id": "ctl", "name": "Controller", "components": [{"type": "Tests.StepJournal"}]}]})";
  engine::SceneLoader::of(*world).loadNow("Menu");
  // Confirms that the main camera is now the scene's, with size 4 and not the fixture's 10. The
  // taps below convert through it, so going on without it would make them meaningless.
  ASSERT_FLOAT_EQ(Camera::main()->orthographicSize, 4);
  // Start is 3 x 1 around (0, 2) and covers x -1.5 to 1.5 and y 1.5 to 2.5. It carries no journal,
  // so the bound call on Controller is the only line.
  tap({1.4f, 2.4f});
  EXPECT_EQ(journal, (std::vector<std::string>{"Controller.bound"}));
  journal.clear();
  tap({1.6f, 2.4f});  // just off the 3 x 1 image
  EXPECT_TRUE(journal.empty());
  Assets::clearCache();
}

}  // namespace
