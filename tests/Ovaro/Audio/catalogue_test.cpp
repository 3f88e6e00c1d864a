/*
 * Checks the sound catalogue from its shipped data through initialisation to what reaches the
 * audio device. The fixture resets the process state around each test, because the catalogue and
 * its two sources are reached through statics and would otherwise carry over into the next one.
 * Cues are judged in two ways: by the levels in the captured mix, and by the play requests the
 * device has recorded. The tests of key making and of default settings work on plain values and
 * need no world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/Audio/AudioInitiator.h"
#include "engine/core/Asset.h"
#include "engine/meta/EnumNames.h"
#include "engine/scene/SceneLoader.h"
#include "tests/Ovaro/Audio/AudioTestSupport.h"

namespace {

using Ovaro::Audio;
using Ovaro::AudioList;

class CatalogueTest : public tamble::testing::AudioTest {
 protected:
  // Adds each comparison as 0 or 1, so a duplicate shows up as 2 where a plain search would still
  // succeed.
  int objectsNamed(const std::string& name) {
    int n = 0;
    world->forEachLoaded([&](engine::SceneObject& o) { n += o.name() == name; });
    return n;
  }
};

TEST_F(CatalogueTest, TheShippedCatalogueHasEveryCueAndALoopingMusicClip) {
  Audio* catalogue = Audio::instance().get();
  ASSERT_NE(catalogue, nullptr);
  for (AudioList key : {AudioList::Btn, AudioList::Left, AudioList::Up, AudioList::Down, AudioList::Right,
                        AudioList::Miss, AudioList::Victory}) {
    SCOPED_TRACE(engine::meta::enumName(key));
    // The search stops at the first entry of the key, which is also the one that Play uses when a
    // key occurs twice.
    auto entry = std::find_if(catalogue->audioList.begin(), catalogue->audioList.end(),
                              [key](const Ovaro::AudioInfo& i) { return i.key == key; });
    // Must be an ASSERT: the lines below dereference the entry, and the end iterator has nothing
    // behind it.
    ASSERT_NE(entry, catalogue->audioList.end());
    ASSERT_TRUE(entry->clip);
    EXPECT_GT(entry->clip->length(), 0.03);
    EXPECT_LT(entry->clip->length(), 1.5);
  }
  ASSERT_TRUE(catalogue->musicSetting.audioClip);
  EXPECT_TRUE(catalogue->musicSetting.loop);
  EXPECT_TRUE(catalogue->musicSetting.playOnAwake);
  // Music is the most important voice: a burst of cues never takes its place.
  EXPECT_LT(catalogue->musicSetting.priority, catalogue->soundSetting.priority);
}

TEST_F(CatalogueTest, InitialisingMakesTwoPersistentSourcesWithTheirSettingsAndTheMusicStartsOnItsOwn) {
  Audio& catalogue = initialise();
  ASSERT_TRUE(Audio::soundEffect.alive());
  ASSERT_TRUE(Audio::backgroundMusic.alive());
  EXPECT_EQ(Audio::soundEffect->name(), "SOUND EFFECT");
  EXPECT_EQ(Audio::backgroundMusic->name(), "BACKGROUND MUSIC");
  EXPECT_TRUE(Audio::soundEffect->sceneObject().persistent());
  EXPECT_TRUE(Audio::backgroundMusic->sceneObject().persistent());
  engine::AudioSource& music = *Audio::backgroundMusic;
  EXPECT_EQ(music.clip(), catalogue.musicSetting.audioClip);
  EXPECT_TRUE(music.loop());
  EXPECT_EQ(music.priority(), catalogue.musicSetting.priority);
  EXPECT_FLOAT_EQ(music.volume(), catalogue.musicSetting.volume);
  EXPECT_FALSE(Audio::soundEffect->playOnAwake());
  EXPECT_TRUE(log->contains("<color=#0000ffff>----------Audio---------- Initialized</color>"));

  // Nothing in the test starts the music, so a frame has to run before it can be expected to play.
  frames(1);
  EXPECT_TRUE(music.isPlaying());  // started by the platform: a clip and play-on-awake
  // Half a second past the clip's length, a clip that did not loop would have fallen silent.
  run(catalogue.musicSetting.audioClip->length() + 0.5);
  EXPECT_TRUE(music.isPlaying());  // round its loop
}

TEST_F(CatalogueTest, ALaterSceneWithItsOwnInitiatorMakesNoNewSources) {
  // A folder of assets of our own: two scenes, each with an initiator, beside the shipped sounds.
  tamble::testing::TempDir root;
  std::filesystem::create_directories(root.path() / "scenes");
  // Moving the asset root moves every lookup beneath it, so the shipped sounds and resources are
  // linked in beside the two scenes.
  std::filesystem::create_directory_symlink(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets/sounds",
                                            root.path() / "sounds");
  std::filesystem::create_directory_symlink(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets/Resources",
                                            root.path() / "Resources");
  for (const char* scene : {"First", "Second"}) {
    // The stream is a temporary that closes at the end of the statement, so the scene is wholly on
    // disk before it is loaded.
    std::ofstream(root.path() / "scenes" / (std::string(scene) + ".json"))
        << R"({"objects": [{"id": "a", "name": "Audio", "components": [{"type": "Ovaro.AudioInitiator"}]}]})";
  }
  engine::Assets::setRoot(root.path());
  engine::SceneLoader::of(*world).loadNow("scenes/First.json");
  frames(1);
  // Copies taken before the second scene loads; comparing them with the statics afterwards tells
  // surviving sources from replacements of the same name.
  engine::Ref<engine::AudioSource> fx = Audio::soundEffect, bgm = Audio::backgroundMusic;
  engine::SceneLoader::of(*world).loadNow("scenes/Second.json");
  frames(1);
  EXPECT_EQ(objectsNamed("SOUND EFFECT"), 1);
  EXPECT_EQ(objectsNamed("BACKGROUND MUSIC"), 1);
  EXPECT_EQ(objectsNamed("Audio"), 1);  // the second initiator removed its own object
  EXPECT_TRUE(fx.alive());
  EXPECT_TRUE(bgm.alive());
  EXPECT_EQ(Audio::soundEffect, fx);
  EXPECT_TRUE(bgm->isPlaying());                      // the music went on through the scene change
  EXPECT_EQ(log->count(engine::LogLevel::Info), 1u);  // one "Initialized" line
  // The root outlives the test, and the temporary folder does not. The checks above are EXPECTs,
  // which carry on after a failure, so this line is still reached.
  engine::Assets::setRoot(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets");
}

TEST_F(CatalogueTest, AQuickSecondCueSoundsWithTheFirstAndOnlyTheFirstEntryOfAKeyPlays) {
  Audio& catalogue = initialise();
  // The three levels differ, so the sum in the mix tells which clips sound: the second Miss entry
  // would give 0.5 in place of 0.25.
  catalogue.audioList = {
      {AudioList::Miss, level(0.25f, 0.3)}, {AudioList::Miss, level(0.5f, 0.3)}, {AudioList::Left, level(0.125f, 0.3)}};
  Audio::backgroundMusic->setMute(true);  // only the cues in the mix
  frames(1);
  // Makes this moment zero for heard(), and drops earlier requests so that the count below covers
  // the cues alone.
  device->clearCaptured();
  device->clearRequests();
  Audio::Play(AudioList::Miss);
  frames(3);
  Audio::Play(AudioList::Left, 0.5f);
  run(0.1);
  // The first sample falls before Left starts. The second falls after it, while the 0.3 s Miss
  // still sounds: 0.25 + 0.125 * 0.5 = 0.3125.
  EXPECT_FLOAT_EQ(heard(0.02), 0.25f);           // the first Miss entry, not the second
  EXPECT_FLOAT_EQ(heard(0.1), 0.25f + 0.0625f);  // Left at half volume, over the Miss
  ASSERT_EQ(device->requests().size(), 2u);
  EXPECT_FLOAT_EQ(device->requests()[1].volume, 0.5f);

  log->clear();
  Audio::Play(AudioList::Victory);  // no entry
  // A value outside the enumeration is treated like a key without an entry: no request and no log
  // line.
  Audio::Play(static_cast<AudioList>(42));
  EXPECT_EQ(device->requests().size(), 2u);
  EXPECT_TRUE(log->lines().empty());
}

// Leaves out initialise(), so there is no source to play through; the second call shows that the
// warning is not repeated.
TEST_F(CatalogueTest, ACueBeforeInitialisationIsSilentWithOneWarning) {
  Audio::Play(AudioList::Left);
  Audio::Play(AudioList::Left);
  EXPECT_EQ(log->count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log->contains("put an AudioInitiator in the first scene"));
  EXPECT_TRUE(device->requests().empty());
}

TEST(AudioKey, MakesCompactKeysOfDisplayNames) {
  struct Case {
    const char* input;
    const char* key;
  };
  // A single or double quote followed by s or S is dropped together with that letter, so "So" in
  // double quotes leaves just o. Other characters that are not ASCII letters or digits go too,
  // including both bytes of the accented e. A key that would begin with a digit gets an
  // underscore, while an empty one stays empty.
  for (Case c :
       {Case{"Dragon's Bullet", "DragonBullet"}, Case{"a b c", "abc"}, Case{"9lives", "_9lives"}, Case{"", ""},
        Case{"Floating Egg!", "FloatingEgg"}, Case{"it's", "it"}, Case{"2 Hits", "_2Hits"}, Case{"Say \"So\"", "Sayo"},
        Case{"Bob'S cat's", "Bobcat"}, Case{"caf\xc3\xa9 9", "caf9"}, Case{"'s", ""}, Case{"s's", "s"}}) {
    EXPECT_EQ(Audio::GetKey(c.input), c.key) << c.input;
  }
}

TEST(AudioSetting, AFreshSettingHasTheSourceDefaults) {
  Ovaro::AudioSetting s;
  EXPECT_EQ(s.priority, 128);
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.pitch, 1.0f);
  EXPECT_EQ(s.preverbZoneMix, 1.0f);
  EXPECT_TRUE(s.playOnAwake);
  EXPECT_FALSE(s.mute || s.bypassEffects || s.bypassListenerEffects || s.bypassReverbZones || s.loop);
  EXPECT_EQ(s.stereoPan, 0.0f);
  EXPECT_EQ(s.spatialBlend, 0.0f);
  EXPECT_FALSE(s.audioClip);
  EXPECT_FALSE(s.output);
  Ovaro::AudioInfo info;
  EXPECT_EQ(info.key, AudioList::Btn);
  EXPECT_TRUE(info.AutoSetName(nullptr));
}

}  // namespace
