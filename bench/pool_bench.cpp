// Object pools: handing a copy out and returning it, over pools of 10, 1,000 and 100,000 copies,
// against the baseline of making a fresh object from the same template and destroying it. Every
// variant runs one frame per batch of 100 operations, so the deferred work of both sides (the
// pool's re-parenting, the destruction at the end of the frame) is counted.
//
// Read the ratios: FreshClone / PoolFirstFree is what a pool saves per object; PoolLastFree shows
// the linear scan when only the newest copy is free.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Ovaro/Pool/Pool.h"
#include "Ovaro/Pool/PoolManager.h"
#include "engine/codec/Describe.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "program/Registration.h"

namespace {

/// A small payload so a copy is more than a bare transform.
class Payload : public engine::Behaviour {
 public:
  float speed = 1;
  int hits = 0;
  static void describe(engine::meta::TypeBuilder<Payload>& t) {
    t.field("speed", &Payload::speed).field("hits", &Payload::hits);
  }
};

constexpr int kBatch = 100;

std::shared_ptr<engine::Template> bulletTemplate() {
  return engine::Template::fromJson(
      {{"name", "Bullet"},
       {"position", {1, 2, 0}},
       {"components", engine::Json::array({{{"type", "Bench.Payload"}, {"fields", {{"speed", 9}}}}})}},
      "Bullet");
}

/// A world whose pool "DragonBullet" holds `copies` start-up copies.
struct PooledWorld {
  explicit PooledWorld(int copies) {
    Ovaro::Pool::resetForTests();
    Ovaro::PoolManager::instance.reset();
    asset = std::make_unique<Ovaro::Pool>();
    asset->setName("Pool");
    asset->initData = {{"DragonBullet", copies, bulletTemplate()}};
    Ovaro::Pool::_instance = engine::Ref<Ovaro::Pool>(asset.get());
    world.make("Pools").add<Ovaro::PoolManager>();
    world.runFrames(2);  // the start-up copies move under the manager
  }
  ~PooledWorld() {
    Ovaro::Pool::resetForTests();
    Ovaro::PoolManager::instance.reset();
  }
  engine::World world;
  std::unique_ptr<Ovaro::Pool> asset;
};

void BM_FreshClone(benchmark::State& state) {
  engine::World world;
  auto source = bulletTemplate();
  // The same number of live objects as the pooled runs, so the world is equally full.
  for (int64_t i = 0; i < state.range(0); ++i) engine::SceneLoader::of(world).clone(*source).setActive(false);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      engine::SceneObject& o = engine::SceneLoader::of(world).clone(*source);
      o.transform().setPosition({3, 4, 0});
      world.destroy(o);
    }
    world.runFrames(1);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

/// Filling 100,000 copies takes a while, and the library calls a benchmark several times while it
/// settles the iteration count: keep the last world made for the same variant and size.
std::unique_ptr<PooledWorld> kept;
int64_t keptKey = -1;

PooledWorld& pooledWorld(const benchmark::State& state, int variant) {
  const int64_t key = state.range(0) * 4 + variant;
  if (!kept || keptKey != key) {
    kept.reset();
    kept = std::make_unique<PooledWorld>(static_cast<int>(state.range(0)));
    keptKey = key;
    if (variant == 1) {
      auto& copies = kept->asset->poolList.front();
      for (size_t i = 0; i + 1 < copies.size(); ++i) copies[i]->setActive(true);  // all out but the newest
    }
  }
  return *kept;
}

void BM_PoolFirstFree(benchmark::State& state) {
  PooledWorld& pooled = pooledWorld(state, 0);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      engine::Transform* t = Ovaro::Pool::GetPool(Ovaro::PoolList::DragonBullet, {3, 4, 0}, {});
      t->sceneObject().setActive(false);  // back to the pool
    }
    pooled.world.runFrames(1);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_PoolLastFree(benchmark::State& state) {
  PooledWorld& pooled = pooledWorld(state, 1);
  auto& copies = pooled.asset->poolList.front();
  const size_t before = copies.size();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      engine::Transform* t = Ovaro::Pool::GetPool(Ovaro::PoolList::DragonBullet, {3, 4, 0}, {});
      t->sceneObject().setActive(false);
    }
    pooled.world.runFrames(1);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["fresh_clones_per_take"] =
      static_cast<double>(copies.size() - before) / static_cast<double>(state.iterations() * kBatch);
  // Untimed: each take must hand out the copy that a scan for the first inactive one picks, here
  // with copies coming back in a shuffled order.
  int unlike = 0;
  std::vector<engine::SceneObject*> out;
  for (int i = 0; i < 50; ++i) {
    engine::SceneObject* expected = nullptr;
    for (auto& c : copies)
      if (!c->activeFlag()) {
        expected = c.get();
        break;
      }
    engine::SceneObject& got = Ovaro::Pool::GetPool(Ovaro::PoolList::DragonBullet, {3, 4, 0}, {})->sceneObject();
    if (expected && &got != expected) ++unlike;
    out.push_back(&got);
    if (i % 3 == 2) {  // give back one from the middle of the list and the latest
      copies[(copies.size() / 2 + static_cast<size_t>(i) * 7) % copies.size()]->setActive(false);
      out.back()->setActive(false);
    }
  }
  for (engine::SceneObject* o : out) o->setActive(false);
  state.counters["not_the_scans_choice"] = unlike;
  state.counters["running"] = static_cast<double>(Ovaro::PoolManager::instance->runningPools().size());
}

}  // namespace

BENCHMARK(BM_FreshClone)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolFirstFree)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolLastFree)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
  program::registerTypes();
  engine::meta::registerType<Payload>("Bench.Payload");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  kept.reset();  // before the engine's own statics go
  benchmark::Shutdown();
  return 0;
}
