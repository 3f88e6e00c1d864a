// The engine's frame: ticking behaviours against a plain loop of virtual calls, idle routines, and
// making and destroying objects. Each figure has its baseline in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/time/Routine.h"

namespace {

class Spinner : public engine::Behaviour {
 public:
  float angle = 0;

 protected:
  void onTick() override { angle += 0.5f; }
};

// The baseline: the same work behind a virtual call, with nothing else.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void tick() = 0;
};
// Two implementations, so the compiler cannot turn the baseline's calls into direct ones.
struct PlainSpinner final : PlainBase {
  float angle = 0;
  void tick() override { angle += 0.5f; }
};
struct PlainSpinnerBackwards final : PlainBase {
  float angle = 0;
  void tick() override { angle -= 0.5f; }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> items;
  for (int64_t i = 0; i < state.range(0); ++i) {
    if (i % 97 == 0)
      items.push_back(std::make_unique<PlainSpinnerBackwards>());
    else
      items.push_back(std::make_unique<PlainSpinner>());
  }
  for (auto _ : state) {
    for (auto& p : items) p->tick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameWithTickingBehaviours(benchmark::State& state) {
  engine::World world;
  for (int64_t i = 0; i < state.range(0); ++i) world.make("s").add<Spinner>();
  world.runFrames(1);  // start steps
  for (auto _ : state) {
    world.runFrames(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

engine::Routine idle() { co_await engine::wait::seconds(1e9); }

class Host : public engine::Behaviour {};

void BM_FrameWithIdleRoutines(benchmark::State& state) {
  engine::World world;
  auto& host = world.make("host").add<Host>();
  for (int64_t i = 0; i < state.range(0); ++i) host.startRoutine(idle());
  world.runFrames(1);
  for (auto _ : state) world.runFrames(1);
  state.counters["routines"] = static_cast<double>(state.range(0));
}

void BM_EmptyFrame(benchmark::State& state) {
  engine::World world;
  world.make("host").add<Host>();
  for (auto _ : state) world.runFrames(1);
}

void BM_MakeAndDestroyObjects(benchmark::State& state) {
  engine::World world;
  std::vector<engine::SceneObject*> made;
  made.reserve(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) made.push_back(&world.make("o"));
    for (auto* o : made) world.destroy(*o);
    made.clear();
    world.runFrames(1);  // destruction at the end of the frame
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FrameWithTickingBehaviours)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_FrameWithIdleRoutines)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_MakeAndDestroyObjects)->Arg(10000);
BENCHMARK_MAIN();
