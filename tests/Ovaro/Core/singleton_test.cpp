// The five singleton bases: lookup, lifetime and their log lines.
#include <gtest/gtest.h>

#include <fstream>

#include "Ovaro/Core/Singleton.h"
#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::TempDir;
using tamble::testing::WorldTest;

namespace {

class Counter : public Ovaro::Singleton<Counter> {};

class Manager : public Ovaro::ManagerSingleton<Manager> {
 public:
  static inline int wakeWork = 0;

 protected:
  // The base call comes first, and it returns normally even for a duplicate, which is why the
  // counter below reaches 2 with two managers.
  void onWake() override {
    ManagerSingleton::onWake();
    ++wakeWork;  // runs on a duplicate too, before it is removed
  }
};

class Found : public MonoSingleton<Found> {};
class Hub : public Ovaro::Scripton<Hub> {};

class Settings : public Ovaro::ScriptableSingleton<Settings> {
 public:
  static inline int hooks = 0;
  int level = 0;
  // The name given here is the key looked up in the "fields" object of the JSON asset.
  static void describe(meta::TypeBuilder<Settings>& t) { t.field("level", &Settings::level); }
  void OnInitialized() override {
    ScriptableSingleton::OnInitialized();
    ++hooks;
  }
};

// Registered like the others but given no JSON file, so looking it up takes the missing-asset
// path.
class Absent : public Ovaro::ScriptableSingleton<Absent> {};

class SingletonTest : public WorldTest {
 protected:
  // The slots, flags and counters are statics that outlive a test, so each one is put back here
  // before the test body runs.
  SingletonTest() {
    engine::meta::registerType<Counter>("Tests.Counter");
    engine::meta::registerType<Manager>("Tests.Manager");
    engine::meta::registerType<Found>("Tests.Found");
    engine::meta::registerType<Hub>("Tests.Hub");
    engine::meta::registerType<Settings>("Tests.Settings");
    engine::meta::registerType<Absent>("Tests.Absent");
    Assets::setRoot(assets.path());
    std::filesystem::create_directories(assets.path() / "Resources");
    // The file's base name has to equal the resource name, and "type" the registered name. Level 2
    // differs from the member's default of 0, so reading 2 proves that the file was loaded.
    std::ofstream(assets.path() / "Resources/Settings.json") << R"({"type": "Tests.Settings", "fields": {"level": 2}})";
    Manager::instance.reset();
    Manager::wakeWork = 0;
    Found::s_Instance.reset();
    // Slot and flag are cleared as a pair; a flag left true beside an empty slot would describe an
    // object that is not there.
    Found::s_IsCreated = false;
    Hub::_instance.reset();
    Settings::resetForTests();
    Absent::resetForTests();
    Settings::hooks = 0;
  }
  // The caches are cleared so that the next test reads its own Settings.json. The temporary
  // directory is a member, so it is still there while this body runs.
  ~SingletonTest() override {
    world.reset();
    ResourceLoader::clear();
    Assets::clearCache();
  }
  TempDir assets;
};

TEST_F(SingletonTest, SceneSingletonSlotHoldsTheLastToWakeAndEmptiesWithItsObject) {
  SceneObject& a = world->make("a");
  a.add<Counter>();
  SceneObject& b = world->make("b");
  auto& cb = b.add<Counter>();
  EXPECT_EQ(Counter::instance.get(), &cb);
  world->destroy(b);
  // Destruction takes effect as the frame runs. The slot then goes empty even though the counter
  // on "a" still lives: there is no falling back to an earlier one.
  frames(1);
  EXPECT_FALSE(Counter::instance.alive());
}

TEST_F(SingletonTest, ManagerFirstToWakePersistsAndALaterCopyRemovesItsWholeObjectAtTheEndOfTheFrame) {
  SceneObject& first = world->make("first");
  auto& m = first.add<Manager>();
  SceneObject& second = world->make("second");
  world->make("child", &second.transform());
  second.add<Manager>();
  // A Ref can be asked whether its object is alive after destruction, which the plain reference
  // cannot.
  Ref<SceneObject> secondRef(second);
  EXPECT_EQ(Manager::instance.get(), &m);
  EXPECT_TRUE(first.persistent());
  EXPECT_EQ(Manager::wakeWork, 2) << "the duplicate's own wake work still ran";
  // The duplicate is still alive in the frame in which it woke, so code running then can still
  // reach it.
  EXPECT_TRUE(secondRef.alive());
  frames(1);
  EXPECT_FALSE(secondRef.alive());
  EXPECT_TRUE(log->lines().empty()) << "a duplicate is removed silently";
}

TEST_F(SingletonTest, MonoSingletonFindsAnExistingOneWithoutMakingItPersistent) {
  SceneObject& o = world->make("holder");
  auto& f = o.add<Found>();
  // The fixture emptied the slot, so this has to come from a search of the scene.
  EXPECT_EQ(Found::Instance().get(), &f);
  EXPECT_FALSE(o.persistent());
}

TEST_F(SingletonTest, MonoSingletonMakesAPersistentObjectNamedAfterTheTypeAndSearchesAgainAfterDestruction) {
  Ref<Found> made = Found::Instance();
  ASSERT_TRUE(made.alive());
  EXPECT_EQ(made->name(), "Found");
  EXPECT_TRUE(made->sceneObject().persistent());
  // This passes the component itself, not its scene object as the Scripton test does.
  world->destroy(*made);
  frames(1);
  // With the flag down, the next Instance() call searches again and finds the component added
  // below instead of handing out the dead one.
  EXPECT_FALSE(Found::s_IsCreated);
  SceneObject& o = world->make("other");
  auto& f = o.add<Found>();
  EXPECT_EQ(Found::Instance().get(), &f);
}

TEST_F(SingletonTest, ScriptonIsMadeOnFirstUseWithAHyphenFramedNameAndLogsOnce) {
  Hub::Init();
  Hub& s = Hub::instance();
  EXPECT_EQ(s.name(), "----------Hub----------");
  EXPECT_TRUE(s.sceneObject().persistent());
  // Two Init calls and one instance() call between them must leave a single log line.
  Hub::Init();
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].text, "<color=#0000ffff>----------Hub---------- Initialized.</color>");
}

TEST_F(SingletonTest, ScriptonIsMadeAgainAfterItsObjectWasDestroyed) {
  // Held as a Ref because a plain Hub& would dangle once the object is destroyed.
  Ref<Hub> first(&Hub::instance());
  world->destroy(first->sceneObject());
  frames(1);
  EXPECT_FALSE(first.alive());
  Hub& again = Hub::instance();
  EXPECT_EQ(again.name(), "----------Hub----------");
}

TEST_F(SingletonTest, ConfigurationAssetLoadsByShortNameAndInitialisesOnce) {
  // The registered name is "Tests.Settings"; the resource name is without the prefix.
  EXPECT_EQ(Settings::resourceName(), "Settings");
  Ref<Settings> c = Settings::instance();
  ASSERT_TRUE(c.alive());
  EXPECT_EQ(c->level, 2);
  EXPECT_EQ(c->Nickname(), "----------Settings----------");
  Settings::Init();
  Settings::Init();
  // instance() and two Init calls have run by now, yet the hook ran once and one line was logged.
  EXPECT_EQ(Settings::hooks, 1);
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].text, "<color=#0000ffff>----------Settings---------- Initialized</color>");
}

TEST_F(SingletonTest, MissingConfigurationAssetIsEmptySilentlyAndInitReportsItOnce) {
  // A bare lookup may fail without a word; the error comes from Init, and from the first of the
  // two calls only.
  EXPECT_FALSE(Absent::instance().alive());
  EXPECT_TRUE(log->lines().empty());
  Absent::Init();
  Absent::Init();
  EXPECT_EQ(log->count(LogLevel::Error), 1u);
  EXPECT_TRUE(log->contains("\"Absent\" is missing"));
}

TEST_F(SingletonTest, TheOneProcessResetEmptiesEveryKindOfSlot) {
  world->make("counter").add<Counter>();
  world->make("manager").add<Manager>();
  Found::Instance();
  Hub::instance();
  Settings::Init();
  // These preconditions are asserted first, since the checks after the reset would also pass on
  // slots that had never been filled.
  ASSERT_TRUE(Counter::instance.alive() && Manager::instance.alive() && Hub::_instance.alive());
  ASSERT_TRUE(Found::s_IsCreated && Settings::IsInitialized && !Settings::_instance.isNull());

  engine::resetProcessState();
  EXPECT_TRUE(Counter::instance.isNull());
  EXPECT_TRUE(Manager::instance.isNull());
  EXPECT_TRUE(Found::s_Instance.isNull());
  EXPECT_FALSE(Found::s_IsCreated);
  EXPECT_TRUE(Hub::_instance.isNull());
  EXPECT_TRUE(Settings::_instance.isNull());
  EXPECT_FALSE(Settings::IsInitialized);
}

}  // namespace
