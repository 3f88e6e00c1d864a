// Object pools: the start-up fill, handing out and growing, returning by deactivation, collecting,
// stopping everything, the key rule and the errors of a bad table.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Ovaro/Pool/Pool.h"
#include "Ovaro/Pool/PoolManager.h"
#include "engine/app/ResourceLoader.h"
#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/Json.h"
#include "engine/scene/Template.h"
#include "tests/support/World.h"

using namespace engine;
using Ovaro::Pool;
using Ovaro::PoolInfo;
using Ovaro::PoolList;
using Ovaro::PoolManager;
using tamble::testing::WorldTest;

namespace {

/// Marks a pooled copy so tests can tell copies apart and choose which to keep.
class Probe : public Behaviour {
 public:
  int mark = 0;
  // Counts the enable steps, which shows whether a copy ever woke.
  int enables = 0;
  static void describe(meta::TypeBuilder<Probe>& t) { t.field("mark", &Probe::mark); }

 protected:
  void onEnable() override { ++enables; }
};

// Makes a template whose copies start at (1, 2, 0) and carry one Probe. The component is named by
// its registered type name, so this string must match the one passed to registerType in the
// fixture.
std::shared_ptr<Template> probeTemplate(const std::string& name, bool active = true) {
  return Template::fromJson({{"name", name},
                             {"active", active},
                             {"position", {1, 2, 0}},
                             {"components", Json::array({{{"type", "Tests.PoolProbe"}}})}},
                            name);
}

class PoolTest : public WorldTest {
 protected:
  // Pools, the published table and the manager are reached through statics, so state left by an
  // earlier test is reset before each one.
  PoolTest() {
    engine::meta::registerType<Probe>("Tests.PoolProbe");
    resetStatics();
  }
  ~PoolTest() override {
    // The world goes first, while the pool table that its objects may still use exists. The table
    // is a member and is destroyed only after this body has run.
    world.reset();
    resetStatics();
    ResourceLoader::clear();
  }
  static void resetStatics() { engine::resetProcessState(); }

  /// Publishes a pool table made in code as the Pool asset.
  Pool& table(std::vector<PoolInfo> rows) {
    // The fixture owns the table and _instance only refers to it. Call this before wakeManager,
    // because the manager fills the pools from the published table as soon as it is added.
    asset = std::make_unique<Pool>();
    asset->setName("Pool");
    asset->initData = std::move(rows);
    Pool::_instance = Ref<Pool>(asset.get());
    return *asset;
  }
  PoolManager& wakeManager(Vector3 at = {}) {
    SceneObject& o = world->make("Pools");
    // The position is set before the manager is added, since adding it wakes it and runs the fill
    // at once.
    o.transform().setPosition(at);
    return o.add<PoolManager>();
  }
  std::vector<Ref<SceneObject>>& copies(PoolList key) {
    // poolHolder maps a key's name to an index into poolList. Both lookups throw for an unknown
    // key. The result refers to the pool's own list, so a caller that holds on to it sees copies
    // grown later.
    return asset->poolList.at(static_cast<size_t>(asset->poolHolder.at(Ovaro::PoolListName(key))));
  }
  std::vector<bool> activeFlags(PoolList key) {
    std::vector<bool> out;
    // Reads each copy's own flag, which can be on while an inactive parent keeps the copy off in
    // the scene.
    for (auto& c : copies(key)) out.push_back(c->activeFlag());
    return out;
  }

  // Member initialisers run before the constructor body, so this template is built before the body
  // registers the Probe type.
  std::shared_ptr<Template> egg = probeTemplate("Egg");
  std::unique_ptr<Pool> asset;
};

TEST(PoolKey, CleansDisplayNamesAndTitlesSpaceThemAgain) {
  struct Case {
    const char* input;
    const char* key;
  };
  // Spaces, punctuation and non-ASCII bytes are dropped, and a quote mark takes a directly
  // following s or S with it: "say "So" twice" loses the S, while "Bass" keeps its own. A leading
  // digit gets an underscore, but only if it is the first character of the raw input, so " 3 Eggs"
  // becomes "3Eggs".
  for (const Case& c : std::vector<Case>{{"Floating Egg", "FloatingEgg"},
                                         {"it's", "it"},
                                         {"9 Lives", "_9Lives"},
                                         {"", ""},
                                         {"Bob's Egg!", "BobEgg"},
                                         {"Dragon's Bullet", "DragonBullet"},
                                         {"a b c", "abc"},
                                         {"say \"So\" twice", "sayotwice"},
                                         {"'s", ""},
                                         {"3 Eggs", "_3Eggs"},
                                         {" 3 Eggs", "3Eggs"},
                                         {"Caf\xc3\xa9 Bar", "CafBar"},
                                         {"Bass", "Bass"}}) {
    EXPECT_EQ(Pool::GetKey(c.input), c.key) << c.input;
  }
  struct TitleCase {
    const char* key;
    const char* title;
  };
  // A space goes in where a capital follows a small letter: "abCdEF" gives "ab Cd EF", with no
  // split between E and F. Key cleaning applies too, so "Dragon's bullet" loses its 's and its
  // space, and the small b starts no new word.
  for (const TitleCase& c : std::vector<TitleCase>{{"", ""},
                                                   {"DragonImpact", "Dragon Impact"},
                                                   {"FloatingEgg", "Floating Egg"},
                                                   {"DameNumber", "Dame Number"},
                                                   {"abCdEF", "ab Cd EF"},
                                                   {"Dragon's bullet", "Dragonbullet"}}) {
    PoolInfo row;
    row.key = c.key;
    EXPECT_EQ(row.Title(), c.title) << c.key;
  }
}

TEST(PoolKey, AutoSetNameFillsOnlyAnEmptyKeyFromTheRowsOwnTemplate) {
  PoolInfo row;
  // The result is true even though no name could be set, so it doesn't tell whether the key was
  // filled.
  EXPECT_TRUE(row.AutoSetName(nullptr));
  EXPECT_EQ(row.key, "") << "no template, nothing to name it after";
  // The key comes from the second argument, "Dragon's Impact", cleaned as by GetKey, and not from
  // the "x" in the JSON.
  row.source = Template::fromJson({{"name", "x"}}, "Dragon's Impact");
  EXPECT_TRUE(row.AutoSetName(nullptr));
  EXPECT_EQ(row.key, "DragonImpact");
  row.source = Template::fromJson({{"name", "x"}}, "Other");
  row.AutoSetName(row.source);
  EXPECT_EQ(row.key, "DragonImpact") << "an authored key is kept";
}

TEST_F(PoolTest, StartUpFillMakesInactivePersistentCopiesThatMoveUnderTheManagerAFrameLater) {
  // Each row gives key, number of copies and source. A count of 0 still creates the pool, only
  // without copies.
  table({{"FloatingEgg", 3, egg}, {"DragonBullet", 0, egg}});
  PoolManager& manager = wakeManager({5, 0, 0});
  ASSERT_TRUE(log->contains("----------Pool---------- Initialized"));
  ASSERT_EQ(copies(PoolList::FloatingEgg).size(), 3u);
  EXPECT_TRUE(copies(PoolList::DragonBullet).empty());
  // inst refers to the copy made last, whichever pool it belongs to; the second row makes none, so
  // it is still the last egg.
  EXPECT_EQ(asset->inst, copies(PoolList::FloatingEgg).back());
  for (auto& c : copies(PoolList::FloatingEgg)) {
    EXPECT_FALSE(c->activeFlag());
    EXPECT_TRUE(c->persistent());
    EXPECT_NE(c->get<PoolEvent>(), nullptr);
    EXPECT_EQ(c->get<Probe>()->enables, 1) << "the clone woke once, active, before it was put away";
    EXPECT_EQ(c->transform().parent(), nullptr) << "the move waits for a later frame";
  }
  EXPECT_TRUE(manager.runningPools().empty());
  frames(2);
  for (auto& c : copies(PoolList::FloatingEgg)) {
    EXPECT_EQ(c->transform().parent(), &manager.transform());
    // With the manager at (5, 0, 0), a local place of (1, 2, 0) means the copy itself has shifted
    // to (6, 2, 0) in the world.
    EXPECT_EQ(c->transform().localPosition(), (Vector3{1, 2, 0})) << "local placement kept, not world";
  }
}

TEST_F(PoolTest, ACopyOfAnInactiveTemplateIsNeitherRegisteredNorMoved) {
  // Copies of an inactive template never run their enable step, so putting them away is no change
  // of state and no move under the manager follows.
  table({{"FloatingEgg", 2, probeTemplate("Sleepy", false)}});
  wakeManager();
  frames(2);
  for (auto& c : copies(PoolList::FloatingEgg)) {
    EXPECT_EQ(c->transform().parent(), nullptr);
    EXPECT_EQ(c->get<Probe>()->enables, 0);
  }
}

TEST_F(PoolTest, GetPoolHandsOutTheFirstInactiveCopyAndGrowsAnExhaustedPoolByOne) {
  table({{"FloatingEgg", 2, egg}, {"DragonBullet", 0, egg}});
  PoolManager& manager = wakeManager();
  auto& eggs = copies(PoolList::FloatingEgg);

  // Asking with false picks a copy without switching it on. Nothing reserves it, so the caller
  // must activate it before the next take or share it.
  Probe* idle = Pool::GetPool<Probe>(PoolList::FloatingEgg, false);
  EXPECT_EQ(&idle->sceneObject(), eggs[0].get());
  EXPECT_FALSE(eggs[0]->activeFlag());
  EXPECT_EQ(Pool::GetPool<Probe>(PoolList::FloatingEgg, false), idle) << "still in the pool, so handed out again";

  // This overload places the copy and always activates it, so the next take moves on to the second
  // entry.
  Transform* first = Pool::GetPool(PoolList::FloatingEgg, {3, 4, 0}, Quaternion::fromEulerDegrees({0, 0, 90}));
  EXPECT_EQ(&first->sceneObject(), eggs[0].get());
  EXPECT_TRUE(first->sceneObject().activeFlag());
  EXPECT_EQ(first->position(), (Vector3{3, 4, 0}));
  EXPECT_NEAR(first->rotation().zDegrees(), 90, 1e-3);
  Probe* second = Pool::GetPool<Probe>(PoolList::FloatingEgg, true);
  EXPECT_EQ(&second->sceneObject(), eggs[1].get());
  ASSERT_EQ(manager.runningPools().size(), 2u);

  // Both start-up copies are out, so the pool adds a third. The false passed here has no effect on
  // a grown copy, and without a PoolEvent it doesn't enter the running list.
  Probe* grown = Pool::GetPool<Probe>(PoolList::FloatingEgg, false);
  ASSERT_EQ(eggs.size(), 3u);
  EXPECT_EQ(&grown->sceneObject(), eggs[2].get());
  EXPECT_EQ(asset->inst, eggs[2]);
  EXPECT_TRUE(grown->sceneObject().activeFlag()) << "a grown copy keeps the template's flag, not `active`";
  EXPECT_EQ(grown->sceneObject().get<PoolEvent>(), nullptr);
  EXPECT_TRUE(grown->sceneObject().persistent());
  EXPECT_EQ(manager.runningPools().size(), 2u) << "grown copies are never registered";

  Probe* fromEmpty = Pool::GetPool<Probe>(PoolList::DragonBullet, true);
  ASSERT_NE(fromEmpty, nullptr);
  EXPECT_EQ(fromEmpty->sceneObject().get<PoolEvent>(), nullptr);
  EXPECT_EQ(copies(PoolList::DragonBullet).size(), 1u);
}

// A take looks only at copies known to be free; whatever puts copies back or takes them out behind
// its back (their owners, CollectPool, DisableAll, a parent, growth), it must hand out the copy
// that the scan for the first inactive one picks.
TEST_F(PoolTest, EveryTakeHandsOutTheCopyTheScanForTheFirstInactiveOnePicks) {
  table({{"FloatingEgg", 40, egg}, {"DragonBullet", 5, egg}});
  wakeManager();
  auto& eggs = copies(PoolList::FloatingEgg);
  SceneObject& holder = world->make("Holder");
  // The fixed seed repeats the same sequence of steps on every run, so a failing step number can
  // be reproduced.
  std::mt19937 rng(5);
  // The reference answer: the first copy in list order whose own flag is off, or null when the
  // pool is exhausted.
  auto scanPick = [&]() -> SceneObject* {
    for (auto& c : eggs)
      if (!c->activeFlag()) return c.get();
    return nullptr;
  };
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    SceneObject& some = *eggs[rng() % eggs.size()];
    // Values 6, 7 and 8 have no case of their own and fall to the default, so about one step in
    // three is a take.
    switch (rng() % 9) {
      case 0:
        some.setActive(false);
        break;  // its owner puts it back
      case 1:
        some.setActive(true);
        break;  // taken out by hand
      case 2:
        // The predicate keeps nothing, so this puts away whatever is active among the first five
        // entries.
        Pool::CollectPool<Probe>(PoolList::FloatingEgg, 5, [](Probe&) { return false; });
        break;
      case 3:
        // Held to at most one step in fifty, because emptying the pool more often would keep it
        // from running out and growing.
        if (step % 50 == 3) Pool::DisableAll();
        break;
      case 4:
        some.transform().setParent(rng() % 2 ? &holder.transform() : nullptr);
        break;
      case 5:
        // Takes from another pool, which grows after its five copies, must not disturb what is
        // known about the eggs.
        Pool::GetPool<Probe>(PoolList::DragonBullet, true);
        break;
      default: {
        // The scan has to run before the take, since the take may switch the chosen copy on.
        SceneObject* expected = scanPick();
        bool active = rng() % 4 != 0;
        size_t before = eggs.size();
        Probe* p = Pool::GetPool<Probe>(PoolList::FloatingEgg, active);
        ASSERT_NE(p, nullptr);
        if (expected) {
          ASSERT_EQ(&p->sceneObject(), expected);
          ASSERT_EQ(eggs.size(), before);
          // Checked only for a copy that was already in the pool, as a grown one keeps the
          // template's flag whatever was asked for.
          ASSERT_EQ(p->sceneObject().activeFlag(), active);
        } else {
          ASSERT_EQ(eggs.size(), before + 1) << "exhausted: grows by one";
          ASSERT_EQ(&p->sceneObject(), eggs.back().get());
        }
      }
    }
    // Frames pass only now and then, so that moves still pending from earlier steps overlap with
    // later takes.
    if (step % 20 == 0) frames(1);
  }
}

TEST_F(PoolTest, ACopyGoesBackByDeactivationAndAReissuedOneIsNotPulledAway) {
  table({{"FloatingEgg", 2, egg}});
  PoolManager& manager = wakeManager({10, 0, 0});
  frames(2);
  auto& eggs = copies(PoolList::FloatingEgg);
  SceneObject& holder = world->make("holder");
  Transform* t = Pool::GetPool(PoolList::FloatingEgg, {0, 0, 0}, {});
  t->setParent(&holder.transform(), true);
  ASSERT_EQ(manager.runningPools().size(), 1u);

  // Deactivating a copy is how it is returned. It leaves the running list at once, but its change
  // of parent waits for a later frame.
  t->sceneObject().setActive(false);
  EXPECT_TRUE(manager.runningPools().empty());
  EXPECT_EQ(t->parent(), &holder.transform()) << "not moved inside the disable step";
  frames(2);
  EXPECT_EQ(t->parent(), &manager.transform());

  // Returned and handed out again in the same frame: the pending move must not yank it back.
  Transform* again = Pool::GetPool(PoolList::FloatingEgg, {7, 7, 0}, {});
  ASSERT_EQ(again, t);
  again->setParent(&holder.transform(), true);
  // This queues another move under the manager, and the take that follows reissues the same copy
  // before any frame passes. The queued move must then find the copy in use and leave it with the
  // holder.
  again->sceneObject().setActive(false);
  Transform* reissued = Pool::GetPool(PoolList::FloatingEgg, {7, 7, 0}, {});
  ASSERT_EQ(reissued, t);
  frames(2);
  EXPECT_EQ(reissued->parent(), &holder.transform());
  EXPECT_EQ(reissued->position(), (Vector3{7, 7, 0}));
  EXPECT_EQ(eggs.size(), 2u);
}

TEST_F(PoolTest, CollectPoolCountsEntriesLookedAtAndWidensTheWindowForEachKeptCopy) {
  struct Case {
    const char* name;
    int32_t amount;
    std::vector<bool> after;
  };
  // Before each case: [inactive, active-kept, active, active].
  for (const Case& c : std::vector<Case>{{"amount 2", 2, {false, true, false, true}},
                                         {"larger than the pool", 9, {false, true, false, false}},
                                         {"zero", 0, {false, true, true, true}},
                                         {"negative", -5, {false, true, true, true}}}) {
    // Every case starts from a fresh world and table. The old world is destroyed before table()
    // replaces the asset its copies were listed in.
    ResourceLoader::clear();
    world.reset();
    resetStatics();
    world = std::make_unique<World>();
    table({{"DragonBullet", 4, egg}});
    wakeManager();
    auto& bullets = copies(PoolList::DragonBullet);
    for (size_t i = 1; i < 4; ++i) bullets[i]->setActive(true);
    bullets[1]->get<Probe>()->mark = 1;
    int asked = 0;
    Pool::CollectPool<Probe>(PoolList::DragonBullet, c.amount, [&](Probe& p) {
      ++asked;
      return p.mark == 1;
    });
    EXPECT_EQ(activeFlags(PoolList::DragonBullet), c.after) << c.name;
    // An amount of 1 or less would never reach past the inactive entry 0, so the predicate runs
    // only for 2 and 9.
    EXPECT_EQ(asked > 0, c.amount > 1) << c.name << ": inactive entries are never asked about";
  }
}

TEST_F(PoolTest, DestroyedCopiesAreSkippedWithOneWarning) {
  table({{"DameNumber", 3, egg}});
  wakeManager();
  auto& numbers = copies(PoolList::DameNumber);
  world->destroy(*numbers[0]);
  // The frame lets the destruction take effect. The entry stays in the list, so indices don't
  // shift and every later walk has to step over it.
  frames(1);
  Probe* p = Pool::GetPool<Probe>(PoolList::DameNumber, true);
  EXPECT_EQ(&p->sceneObject(), numbers[1].get());
  // This take passes the dead entry again, yet the warning count below stays at one.
  Pool::GetPool<Probe>(PoolList::DameNumber, true);
  EXPECT_EQ(log->count(LogLevel::Warning), 1u);
  EXPECT_NO_THROW(Pool::DisableAll());
  EXPECT_NO_THROW(Pool::CollectPool<Probe>(PoolList::DameNumber, 3, [](Probe&) { return false; }));
  EXPECT_FALSE(numbers[1]->activeFlag());
  EXPECT_FALSE(numbers[2]->activeFlag());
  EXPECT_EQ(numbers.size(), 3u) << "entries are never removed";
}

TEST_F(PoolTest, DisableAllPutsEveryCopyOfEveryPoolAway) {
  table({{"FloatingEgg", 2, egg}, {"DragonImpact", 1, egg}});
  PoolManager& manager = wakeManager();
  Pool::GetPool<Probe>(PoolList::FloatingEgg, true);
  Pool::GetPool<Probe>(PoolList::FloatingEgg, true);
  Pool::GetPool<Probe>(PoolList::FloatingEgg, true);  // grown
  Pool::GetPool<Probe>(PoolList::DragonImpact, true);
  // The third egg is a grown copy that never entered the running list, so this shows that
  // DisableAll reaches beyond that list.
  Pool::DisableAll();
  EXPECT_EQ(activeFlags(PoolList::FloatingEgg), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(activeFlags(PoolList::DragonImpact), (std::vector<bool>{false}));
  EXPECT_TRUE(manager.runningPools().empty());
}

TEST_F(PoolTest, StopAllDeactivatesEveryRunningCopyUnderTheManagerKeepingItsWorldPlace) {
  table({{"FloatingEgg", 3, egg}});
  PoolManager& manager = wakeManager({10, 0, 0});
  frames(2);
  SceneObject& elsewhere = world->make("elsewhere");
  elsewhere.transform().setPosition({-4, 0, 0});
  std::vector<Transform*> out;
  for (float x : {1.0f, 2.0f, 3.0f}) {
    out.push_back(Pool::GetPool(PoolList::FloatingEgg, {x, 9, 0}, {}));
    // Passing true keeps the world position, so each copy stays at its x although its new parent
    // is at -4.
    out.back()->setParent(&elsewhere.transform(), true);
  }
  ASSERT_EQ(manager.runningPools().size(), 3u);
  manager.StopAll();
  EXPECT_TRUE(manager.runningPools().empty());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_FALSE(out[i]->sceneObject().activeFlag());
    EXPECT_EQ(out[i]->parent(), &manager.transform());
    // World places survive the change of parent: the first copy stays at (1, 9, 0), which is (-9,
    // 9, 0) relative to the manager at x 10.
    EXPECT_EQ(out[i]->position(), (Vector3{static_cast<float>(i + 1), 9, 0}));
  }
  // Lets the moves queued by the deactivations run. They keep the local placement, and the parent
  // is already the manager.
  frames(2);
  for (Transform* t : out) EXPECT_EQ(t->parent(), &manager.transform()) << "the later local move changes nothing";
}

TEST_F(PoolTest, StopAllCopesWhenOneDeactivationDeregistersOthers) {
  table({{"FloatingEgg", 3, egg}});
  PoolManager& manager = wakeManager();
  frames(2);
  Transform* child = Pool::GetPool(PoolList::FloatingEgg, {1, 0, 0}, {});
  Transform* parent = Pool::GetPool(PoolList::FloatingEgg, {2, 0, 0}, {});
  Transform* last = Pool::GetPool(PoolList::FloatingEgg, {3, 0, 0}, {});
  // Makes one deactivation remove two entries: the list goes from three to two with `last`, then
  // straight to none with `parent`. An index worked out from the old size would run past the end.
  child->setParent(parent, true);
  // Walking from the end: `last`, then `parent`, whose deactivation takes `child` off the list too.
  ASSERT_EQ(manager.runningPools().size(), 3u);
  manager.StopAll();
  EXPECT_TRUE(manager.runningPools().empty());
  for (Transform* t : {child, parent, last}) {
    EXPECT_FALSE(t->sceneObject().activeFlag());
    EXPECT_EQ(t->parent(), &manager.transform());
  }
  EXPECT_EQ(child->position(), (Vector3{1, 0, 0}));
  EXPECT_NE(Pool::GetPool<Probe>(PoolList::FloatingEgg, true), nullptr);
  EXPECT_EQ(copies(PoolList::FloatingEgg).size(), 3u) << "all three came back, so nothing grows";
}

TEST_F(PoolTest, ACopyTakenAwayWithItsParentComesBackToItsPool) {
  // Deactivating the holder deregisters the copy; a frame later it is under the manager, and back in
  // its pool (its own flag off), so that it is handed out again instead of the pool growing.
  table({{"FloatingEgg", 1, egg}});
  PoolManager& manager = wakeManager({10, 0, 0});
  frames(2);
  SceneObject& holder = world->make("holder");
  Transform* t = Pool::GetPool(PoolList::FloatingEgg, {0, 0, 0}, {});
  // With false the local placement is what counts, and the next line sets it to (1, 2, 0) so that
  // it can be recognised after the move.
  t->setParent(&holder.transform(), false);
  t->setLocalPosition({1, 2, 0});
  ASSERT_EQ(manager.runningPools().size(), 1u);
  // Only the holder's own flag changes here. The copy turns inactive in the scene while its own
  // flag is still on.
  holder.setActive(false);
  EXPECT_TRUE(manager.runningPools().empty());
  frames(2);
  EXPECT_EQ(t->parent(), &manager.transform());
  EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 0})) << "the local placement is kept";
  // The manager is active, so the copy can be off in the scene only if its own flag was cleared.
  // Otherwise the move would have switched it on again.
  EXPECT_FALSE(t->sceneObject().activeInScene());
  EXPECT_TRUE(manager.runningPools().empty());
  EXPECT_EQ(Pool::GetPool(PoolList::FloatingEgg, {0, 0, 0}, {}), t);
  EXPECT_EQ(copies(PoolList::FloatingEgg).size(), 1u);
}

TEST_F(PoolTest, StopAllAlsoGathersListedCopiesThatAreAlreadyOff) {
  // Deactivated while the manager was off, a copy stays listed (its disable step does nothing then).
  table({{"FloatingEgg", 2, egg}});
  PoolManager& manager = wakeManager({10, 0, 0});
  frames(2);
  SceneObject& elsewhere = world->make("elsewhere");
  Transform* off = Pool::GetPool(PoolList::FloatingEgg, {3, 4, 0}, {});
  Transform* on = Pool::GetPool(PoolList::FloatingEgg, {5, 6, 0}, {});
  off->setParent(&elsewhere.transform(), true);
  on->setParent(&elsewhere.transform(), true);
  // The manager must go off before the copy does. In the other order the copy would leave the list
  // normally and the case wouldn't arise.
  manager.sceneObject().setActive(false);
  off->sceneObject().setActive(false);
  manager.sceneObject().setActive(true);
  ASSERT_EQ(manager.runningPools().size(), 2u);
  // The copy that is already off has no disable step left to take it off the list, so StopAll has
  // to remove and move it without relying on one.
  manager.StopAll();
  EXPECT_TRUE(manager.runningPools().empty());
  for (Transform* t : {off, on}) {
    EXPECT_FALSE(t->sceneObject().activeFlag());
    EXPECT_EQ(t->parent(), &manager.transform());
  }
  EXPECT_EQ(off->position(), (Vector3{3, 4, 0})) << "the world placement is kept";
}

TEST_F(PoolTest, UnknownKeysFailWithKeyNotFoundAndHandOutNothing) {
  table({{"FloatingEgg", 1, egg}});
  EXPECT_THROW(Pool::GetPool<Probe>(PoolList::FloatingEgg, true), std::out_of_range) << "before the manager woke";
  wakeManager();
  // The count is compared after the failed calls to show that a key is looked up before any object
  // is made for it.
  size_t before = world->objectCount();
  EXPECT_THROW(Pool::GetPool<Probe>(PoolList::DragonBullet, true), std::out_of_range);
  EXPECT_THROW(Pool::GetPool(PoolList::DameNumber, {}, {}), std::out_of_range);
  EXPECT_THROW(Pool::CollectPool<Probe>(PoolList::DragonImpact, 1, [](Probe&) { return false; }), std::out_of_range);
  // A number that belongs to none of the pools used here fails in the same way as a named key that
  // has no row.
  EXPECT_THROW(Pool::GetPool<Probe>(static_cast<PoolList>(42), true), std::out_of_range);
  EXPECT_EQ(world->objectCount(), before);
  EXPECT_FALSE(copies(PoolList::FloatingEgg)[0]->activeFlag());
}

TEST_F(PoolTest, ADuplicateKeyStopsTheFillAtThatRowForGood) {
  // The first two rows are built before the repeated key is met at the third. DameNumber comes
  // after it and so never gets a pool, although its own row is valid.
  table({{"FloatingEgg", 1, egg}, {"DragonBullet", 2, egg}, {"FloatingEgg", 1, egg}, {"DameNumber", 1, egg}});
  wakeManager();
  EXPECT_TRUE(log->contains("duplicate pool key \"FloatingEgg\""));
  EXPECT_EQ(asset->poolList.size(), 2u);
  EXPECT_NE(Pool::GetPool<Probe>(PoolList::DragonBullet, true), nullptr);
  EXPECT_THROW(Pool::GetPool<Probe>(PoolList::DameNumber, true), std::out_of_range);
  Pool::Init();
  EXPECT_THROW(Pool::GetPool<Probe>(PoolList::DameNumber, true), std::out_of_range) << "Init is not retried";
}

TEST_F(PoolTest, ARowWithoutATemplateStartsEmptyAndCannotGrow) {
  table({{"DragonImpact", 3, nullptr}, {"FloatingEgg", 1, egg}});
  wakeManager();
  EXPECT_TRUE(log->contains("pool \"DragonImpact\" has no source template"));
  // The key is known, so the lookup succeeds and the failure comes from growing. The exception
  // type tells the two apart: std::out_of_range is not a std::runtime_error.
  EXPECT_THROW(Pool::GetPool<Probe>(PoolList::DragonImpact, true), std::runtime_error);
  EXPECT_NE(Pool::GetPool<Probe>(PoolList::FloatingEgg, true), nullptr) << "the rows after it are built";
}

TEST_F(PoolTest, AManagerPlacedAgainInALaterSceneRemovesItselfAndBuildsNothing) {
  table({{"FloatingEgg", 2, egg}});
  PoolManager& first = wakeManager();
  world->makeScene("Later");
  SceneObject& again = world->make("Pools again");
  again.add<PoolManager>();
  // The Ref is taken while the object still exists, so its end can be checked after the frame
  // without touching `again`.
  Ref<SceneObject> againRef(again);
  frames(1);
  EXPECT_FALSE(againRef.alive());
  EXPECT_EQ(PoolManager::instance.get(), &first);
  EXPECT_EQ(copies(PoolList::FloatingEgg).size(), 2u);
}

TEST_F(PoolTest, APoolEventWithoutAManagerWarnsOnceAndIsNotListed) {
  SceneObject& a = world->make("stray a");
  a.add<PoolEvent>();
  SceneObject& b = world->make("stray b");
  b.add<PoolEvent>();
  // Gives a stray event a disable step as well as an enable step. With two strays there are
  // several chances to warn, but only one warning may appear.
  a.setActive(false);
  EXPECT_EQ(log->count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log->contains("no pool manager published"));
}

TEST_F(PoolTest, TheShippedTableFeedsEveryPoolFromARealTemplate) {
  ResourceLoader::clear();
  Assets::clearCache();
  // No table is made in this test, so the manager fills from the Pool asset that is loaded. The
  // caches are cleared first to keep out anything loaded earlier.
  wakeManager();
  Pool& shipped = *Pool::instance();
  for (PoolList key : {PoolList::FloatingEgg, PoolList::DragonBullet, PoolList::DragonImpact, PoolList::DameDisplayer,
                       PoolList::DameNumber}) {
    const std::string name = Ovaro::PoolListName(key);
    ASSERT_EQ(shipped.poolHolder.count(name), 1u) << name;
    // The index found for a key serves initData as well as poolList, because each row adds one
    // pool in row order.
    const PoolInfo& row = shipped.initData.at(static_cast<size_t>(shipped.poolHolder.at(name)));
    ASSERT_NE(row.source, nullptr) << name;
    // At least one start-up copy is needed for the PoolEvent check below, since a first take from
    // an empty pool would return a grown copy without one.
    EXPECT_GT(row.poolAmount, 0) << name;
    Transform* t = Pool::GetPool(key, {0, 0, 0}, {});
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->sceneObject().activeFlag());
    EXPECT_NE(t->sceneObject().get<PoolEvent>(), nullptr) << name << ": a start-up copy, not a grown one";
  }
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

}  // namespace
