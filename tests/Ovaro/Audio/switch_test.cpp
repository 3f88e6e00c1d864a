/*
 * Follows the sound and music switches from a change to the mute flags, the listeners and the save
 * file. The catalogue's Change, Toggle and Load methods work on the values in Audio::Data, set the
 * shared source's mute flag and notify subscribers, among them the AudioState and MusicState
 * followers on other sources. A starting MusicState applies the stored music switch, whereas the
 * sound switch waits until something loads or changes it. Changes reach the disk when the
 * application quits, so restart() lets a test choose whether that happens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Audio/AudioState.h"
#include "Ovaro/Audio/ExtTest.h"
#include "tests/Ovaro/Audio/AudioTestSupport.h"

namespace {

using Ovaro::Audio;
using Ovaro::AudioList;

class SwitchTest : public tamble::testing::AudioTest {
 protected:
  SwitchTest() {
    catalogue = &initialise();
    // Every notification is recorded, so tests can check how many came and in what order.
    // restart() does not subscribe again.
    Audio::onSoundStateChanged.subscribe([this](bool on) { heardSound.push_back(on); });
    Audio::onMusicStateChanged.subscribe([this](bool on) { heardMusic.push_back(on); });
  }
  /// Ends this process the way the application quits, and starts a fresh one on the same data folder.
  void restart(bool quitFirst) {
    if (quitFirst) world->sendQuit();
    // The old world goes before the process state is reset and the new world is made. The device
    // belongs to a world's audio system, so it has to be attached again. Tests that need sources
    // afterwards must call initialise() and not rely on `catalogue`, which was set before the
    // restart.
    world.reset();
    forgetProcessState();
    world = std::make_unique<engine::World>();
    attachDevice();
  }
  [[nodiscard]] std::string saveFile() const {
    std::ifstream in(dataDir.path() / "(Ovaro.Audio+Data).ea", std::ios::binary);
    std::stringstream ss;
    // A missing file gives an empty string, which then fails the comparison in the test.
    ss << in.rdbuf();
    return ss.str();
  }
  engine::AudioSource& sourceOn(const char* name) { return world->make(name).add<engine::AudioSource>(); }

  Audio* catalogue = nullptr;
  std::vector<bool> heardSound, heardMusic;
};

TEST_F(SwitchTest, AFirstLaunchHasBothOnAndTheMusicStateUnmutes) {
  // Muted by hand first, so that the unmuting done by LoadMusicState can be seen.
  Audio::backgroundMusic->setMute(true);
  catalogue->LoadMusicState();
  EXPECT_FALSE(Audio::backgroundMusic->mute());
  EXPECT_EQ(heardMusic, std::vector<bool>{true});
  EXPECT_TRUE(Audio::Data::instance().enableSound);
  EXPECT_TRUE(std::filesystem::exists(dataDir.path() / "(Ovaro.Audio+Data).ea"));  // written with the defaults
}

TEST_F(SwitchTest, EverySetMutesAndIsToldEvenWhenNothingChanges) {
  catalogue->ChangeMusic(false);
  // Setting the same value again still notifies, so subscribers have to cope with repeats.
  catalogue->ChangeMusic(false);
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  EXPECT_EQ(heardMusic, (std::vector<bool>{false, false}));
  catalogue->ToggleMusic();
  EXPECT_FALSE(Audio::backgroundMusic->mute());
  EXPECT_EQ(heardMusic, (std::vector<bool>{false, false, true}));
  // The two switches have separate events: music changes are not announced to sound listeners.
  EXPECT_TRUE(heardSound.empty());
}

TEST_F(SwitchTest, TheSoundSwitchOffSilencesCuesWithoutStoppingThem) {
  Audio::backgroundMusic->setMute(true);
  catalogue->audioList = {{AudioList::Left, level(0.25f, 0.5)}};
  catalogue->ToggleSound();
  EXPECT_FALSE(Audio::Data::instance().enableSound);
  EXPECT_TRUE(Audio::soundEffect->mute());
  EXPECT_EQ(heardSound, std::vector<bool>{false});
  frames(1);
  // Resets the capture clock. The switch is off from 0 to 0.2 s and on again after that, which is
  // why the samples are taken at 0.1 and 0.25 s.
  device->clearCaptured();
  Audio::Play(AudioList::Left);
  run(0.2);
  EXPECT_EQ(heard(0.1), 0.0f);  // swallowed by the muted source
  catalogue->ToggleSound();
  run(0.1);
  // The cue lasts 0.5 s and is not played again, so hearing it now proves that it ran on under the
  // mute.
  EXPECT_FLOAT_EQ(heard(0.25), 0.25f);  // the cue was playing all along
}

TEST_F(SwitchTest, FollowersMuteTheirOwnSourceOnlyWhileEnabled) {
  engine::AudioSource& fx = sourceOn("Button Sound");
  AudioState& follower = fx.sceneObject().add<AudioState>();
  engine::AudioSource& music = sourceOn("Menu Music");
  MusicState& musicFollower = music.sceneObject().add<MusicState>();
  frames(1);  // MusicState starts: the stored switch (on) reaches every music source
  EXPECT_EQ(follower.src(), &fx);
  EXPECT_EQ(musicFollower.src.get(), &music);
  EXPECT_EQ(heardMusic, std::vector<bool>{true});

  catalogue->ChangeSound(false);
  EXPECT_TRUE(fx.mute());
  musicFollower.setEnabled(false);
  catalogue->ChangeMusic(false);
  EXPECT_FALSE(music.mute());  // not listening while disabled
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  // Enabling the follower makes it listen again but does not apply the stored switch;
  // LoadMusicState below does that by notifying everyone.
  musicFollower.setEnabled(true);
  EXPECT_FALSE(music.mute());  // keeps its old flag until the next change
  catalogue->LoadMusicState();
  EXPECT_TRUE(music.mute());

  // Only the source component is destroyed; the follower stays on its object and still hears the
  // change.
  world->destroy(music);  // a follower whose source is gone ignores the switch
  frames(1);
  catalogue->ChangeMusic(true);
  // An inactive object stops its follower listening just as disabling does, so the source keeps
  // the mute from the earlier ChangeSound(false).
  follower.sceneObject().setActive(false);
  catalogue->ChangeSound(true);
  EXPECT_TRUE(fx.mute());
  EXPECT_EQ(log->count(engine::LogLevel::Error), 0u);
}

TEST_F(SwitchTest, ASourceThatStartsWithTheSwitchStoredOffIsMutedAtStart) {
  // Written straight into the data, which notifies nobody, so any mute seen later must come from
  // the start step.
  Audio::Data::instance().enableMusic = false;
  engine::AudioSource& music = sourceOn("Level Music");
  music.sceneObject().add<MusicState>();
  AudioState& fx = sourceOn("Level Sound").sceneObject().add<AudioState>();
  Audio::soundEffect->setMute(false);
  Audio::Data::instance().enableSound = false;
  frames(1);
  EXPECT_TRUE(music.mute());
  // The starting MusicState applies the switch to the shared music source as well as its own.
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  // Nothing applies the sound switch at start: sources keep their settings until it is loaded.
  EXPECT_FALSE(fx.src()->mute());
  EXPECT_FALSE(Audio::soundEffect->mute());
}

TEST_F(SwitchTest, AChangedSwitchSurvivesAQuitAndAFreshStart) {
  catalogue->ChangeMusic(false);
  restart(/*quitFirst=*/true);
  // Both fields are written although only one was changed. The comparison covers the exact text,
  // including the order of the fields and the lack of spaces.
  EXPECT_EQ(saveFile(), R"({"enableMusic":false,"enableSound":true})");
  initialise();
  engine::AudioSource& music = sourceOn("Music");
  music.sceneObject().add<MusicState>();
  frames(1);
  EXPECT_FALSE(Audio::Data::instance().enableMusic);
  EXPECT_TRUE(music.mute());
  EXPECT_TRUE(Audio::backgroundMusic->mute());
}

TEST_F(SwitchTest, AChangeIsLostWhenTheProcessEndsBeforeTheHubSaves) {
  catalogue->ChangeSound(false);
  // Without the quit the change was only in memory, so the fresh process finds the sound switch
  // on, as on a first launch.
  restart(/*quitFirst=*/false);
  EXPECT_TRUE(Audio::Data::instance().enableSound);
}

TEST_F(SwitchTest, TheTestBehaviourShowsAndTogglesTheMusicSwitch) {
  engine::SceneObject& panel = world->make("Panel");
  auto& musicImg = world->make("Music Icon").add<engine::ui::Image>();
  auto& testImg = world->make("Test Image").add<engine::ui::Image>();
  ExtTest& ext = panel.add<ExtTest>();
  ext.musicImg = &musicImg;
  ext.testImg = &testImg;
  // Two separate sprite objects, so comparing pointers tells which state the icon shows.
  ext.enable = std::make_shared<engine::Sprite>();
  ext.disable = std::make_shared<engine::Sprite>();
  frames(1);
  EXPECT_EQ(musicImg.sprite, ext.enable);
  EXPECT_EQ(heardSound, std::vector<bool>{true});  // start loads both switches

  // Pressing A toggles the music switch once. Only the press counts: the frames in which the key
  // is held or released leave the icon unchanged.
  world->input().queue(engine::KeyEvent{engine::Key::A, true});
  frames(1);
  EXPECT_FALSE(Audio::Data::instance().enableMusic);
  EXPECT_TRUE(Audio::backgroundMusic->mute());
  EXPECT_EQ(musicImg.sprite, ext.disable);
  world->input().queue(engine::KeyEvent{engine::Key::A, false});
  frames(2);  // held or released, no further toggle
  EXPECT_EQ(musicImg.sprite, ext.disable);

  // The routine's first step runs inside this call, so the colour is already set before any frame
  // passes.
  ext.startRoutine(ext.TestYield());
  EXPECT_EQ(testImg.color, engine::Color::white());  // progress 0 first
  run(0.5);
  // Half a second in, the fade should be about half done; the wide bounds leave room for frame
  // timing.
  EXPECT_GT(testImg.color.a, 0.3f);
  EXPECT_LT(testImg.color.a, 0.7f);
  EXPECT_FLOAT_EQ(testImg.color.r, testImg.color.a);  // towards transparent black
}

}  // namespace
