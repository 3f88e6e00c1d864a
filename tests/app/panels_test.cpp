// Panels of the home screen: close and open buttons, and the sound and music switches.
#include "Ovaro/Audio/Audio.h"
#include "app/AudioSwitches.h"
#include "app/CloseButton.h"
#include "app/OpenPanel.h"
#include "engine/meta/Json.h"
#include "engine/scene/SceneLoader.h"
#include "tests/app/AppTest.h"

namespace tamble::testing {
namespace {

using engine::Json;
using Ovaro::Audio;

class PanelsTest : public AppTest {
 protected:
  PanelsTest() {
    // What the parent shows at the moment each cue plays.
    engine::Transcript::setSink([this](const Json& line) {
      // The sink must go on filling transcript, because the tests read their cues and screens back
      // from it through events.
      transcript.push_back(line);
      // Runs while the cue is being played, so it captures the panel's state at that instant,
      // which a check after the click could not. With no panel set it records false.
      if (line["event"] == "cue") cuesWhilePanelShown.push_back(panel && panel->activeFlag());
    });
  }
  // Set by the test before its first click; while it is null, every entry in the list below is
  // false and says nothing about order.
  engine::SceneObject* panel = nullptr;
  std::vector<bool> cuesWhilePanelShown;
};

TEST_F(PanelsTest, CloseButtonHidesItsParentBeforeItsCueAndOpenPanelShowsItAgain) {
  // These hand-built worlds have no audio initiator object, so the test sets up audio itself.
  Audio::Init();
  engine::SceneObject& canvas = world->make("Canvas");
  canvas.add<engine::ui::Canvas>();
  panel = &world->make("Settings Panel", &canvas.transform());
  // Made as a direct child of the panel, because the button hides its parent: placed under the
  // canvas, it would hide the canvas instead.
  engine::SceneObject& close = world->make("Close Button", &panel->transform());
  close.add<engine::ui::Image>();
  close.add<engine::ui::Button>();
  close.add<CloseButton>();
  engine::SceneObject& open = world->make("Settings Button", &canvas.transform());
  open.add<engine::ui::Image>();
  open.add<engine::ui::Button>();
  open.add<OpenPanel>().panel = panel;
  // Gives the newly added components a frame before the first click.
  frames(1);

  ASSERT_TRUE(click("Close Button"));
  EXPECT_FALSE(panel->activeFlag());
  EXPECT_TRUE(close.activeFlag()) << "the parent goes, not the button itself";
  EXPECT_TRUE(canvas.activeFlag());
  // A single false checks two things at once: a second cue would add an entry, and a cue played
  // before hiding would record true.
  EXPECT_EQ(cuesWhilePanelShown, std::vector<bool>{false}) << "one Btn cue, after the panel was hidden";
  EXPECT_EQ(events("cue", "key"), std::vector<std::string>{"Btn"});

  ASSERT_TRUE(click("Settings Button"));
  EXPECT_TRUE(panel->activeFlag());
  EXPECT_EQ(events("screen"), std::vector<std::string>{"Settings Panel"});
  ASSERT_TRUE(click("Close Button")) << "a second close works as the first";
  EXPECT_FALSE(panel->activeFlag());
}

TEST_F(PanelsTest, CloseButtonWithoutAPanelOnlyWarns) {
  Audio::Init();
  // Made without a parent, so there is nothing to hide. The button must stay active rather than
  // hide itself, and its cue still sounds.
  engine::SceneObject& close = world->make("Close Button");
  close.add<engine::ui::Image>();
  close.add<engine::ui::Button>();
  close.add<CloseButton>();
  frames(1);
  ASSERT_TRUE(click("Close Button"));
  EXPECT_TRUE(close.activeFlag());
  EXPECT_TRUE(log->contains("no panel above it"));
  EXPECT_EQ(events("cue", "key").size(), 1u);
}

// The settings panel as the home screen authors it, under an audio initiator's scene.
Json switchesScene() {
  // The sound toggle has two click listeners and their order matters: OnClick_Sound changes the
  // switch first, then Play sounds the toggle's own source. Reversed, switching sound on would
  // play the click while the source was still muted. The refs match the ids in this same text, so
  // renaming an id means changing each ref to it.
  return Json::parse(R"([
    {"name": "Audio", "components": [{"type": "Ovaro.AudioInitiator"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "extras", "name": "Home Extras", "components": [
        {"type": "AudioSwitches", "fields": {"soundLabel": {"ref": "soundLabel"}, "musicLabel": {"ref": "musicLabel"}}},
        {"type": "AudioSource"}, {"type": "MusicState"}], "children": [
        {"id": "sound", "name": "Sound Toggle", "components": [
          {"type": "Image"}, {"type": "AudioSource", "fields": {"clip": "sounds/btn.wav", "playOnAwake": false}},
          {"type": "AudioState"},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "extras"}, "method": "OnClick_Sound"},
                                                    {"target": {"ref": "sound"}, "method": "Play"}]}}],
         "children": [{"id": "soundLabel", "name": "Sound Label", "components": [{"type": "Text"}]}]},
        {"id": "music", "name": "Music Toggle", "components": [
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "extras"}, "method": "OnClick_Music"}]}}],
         "children": [{"id": "musicLabel", "name": "Music Label", "components": [{"type": "Text"}]}]}]}]}
  ])");
}

class SwitchesTest : public AppTest {
 protected:
  // Kept out of the constructor so that a test can register its scenes and write stored data
  // before anything loads.
  void launch() { engine::SceneLoader::of(*world).loadNow(0); }
  std::string label(const std::string& name) { return find(name)->get<engine::ui::Text>()->text; }
  bool toggleMuted() { return find("Sound Toggle")->get<engine::AudioSource>()->mute(); }
};

TEST_F(SwitchesTest, StoredSwitchesHoldFromTheFirstFrameAndTheTogglesFlipAndShowThem) {
  useScenes({{"Home", switchesScene()}});
  // Must come before launch, which reads the stored switches. The stream is a temporary, so it is
  // closed and its text written out by the end of this statement.
  std::ofstream(dataDir.path() / "(Ovaro.Audio+Data).ea") << R"({"enableMusic":false,"enableSound":false})";
  launch();
  // Inside the load, before the end of the frame where play-on-awake music would start.
  ASSERT_TRUE(Audio::backgroundMusic.alive());
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  EXPECT_TRUE(Audio::soundEffect->mute());
  // The labels are read only after a frame, whereas the mute flags above already hold within the
  // load.
  frames(1);
  EXPECT_EQ(label("Sound Label"), "Sound: off");
  EXPECT_EQ(label("Music Label"), "Music: off");
  EXPECT_TRUE(toggleMuted()) << "the toggle's own click follows the sound switch";

  ASSERT_TRUE(click("Sound Toggle"));
  EXPECT_TRUE(Audio::Data::instance().enableSound);
  EXPECT_FALSE(Audio::soundEffect->mute());
  EXPECT_FALSE(toggleMuted()) << "switched on before the click sounds";
  EXPECT_EQ(label("Sound Label"), "Sound: on");

  ASSERT_TRUE(click("Music Toggle"));
  EXPECT_TRUE(Audio::Data::instance().enableMusic);
  EXPECT_FALSE(Audio::backgroundMusic->mute());
  EXPECT_EQ(label("Music Label"), "Music: on");
  // The second music click takes the switch back to false, so at quit only the sound switch
  // differs from the file written at the start.
  ASSERT_TRUE(click("Music Toggle"));
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  EXPECT_EQ(label("Music Label"), "Music: off");

  // Quitting is what this test relies on to get the switches written; the file is read straight
  // afterwards, with no frame in between.
  world->sendQuit();
  EXPECT_EQ(fileText("(Ovaro.Audio+Data).ea"), R"({"enableMusic":false,"enableSound":true})");
}

TEST_F(SwitchesTest, AFreshLaunchHasBothOn) {
  // No data file is written here, so the labels show the defaults.
  useScenes({{"Home", switchesScene()}});
  launch();
  frames(1);
  EXPECT_EQ(label("Sound Label"), "Sound: on");
  EXPECT_EQ(label("Music Label"), "Music: on");
  EXPECT_FALSE(Audio::backgroundMusic->mute());
}

}  // namespace
}  // namespace tamble::testing
