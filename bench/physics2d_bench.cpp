// 2D ray casts: the lane judgement's three rays against 10, 1,000 and 100,000 box colliders, on the
// dynamic tree and by a plain scan of every collider (the baseline), with the colliders standing
// still and with one of them moving between queries (the tree's refresh cost). Each tree figure
// also carries "scan/tree": the scan's time over the tree's for the same queries in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/Physics2D.h"

namespace {

struct Field {
  engine::World world;
  std::vector<engine::BoxCollider2D*> boxes;
  explicit Field(int64_t n) {
    // A square grid, 2 units apart, of 0.8 x 0.8 boxes (note-sized), centred on the origin.
    auto side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int64_t i = 0; i < n; ++i) {
      auto& o = world.make("note");
      float x = static_cast<float>(i % side - side / 2) * 2, y = static_cast<float>(i / side - side / 2) * 2;
      o.transform().setPosition({x + 0.3f, y + 0.5f, 0});
      auto& c = o.add<engine::BoxCollider2D>();
      c.setSize({0.8f, 0.8f});
      boxes.push_back(&c);
    }
  }
};

// The three rays of one lane tap at the check point p: middle, lower, upper; 4 units long.
template <class Cast>
int threeRays(Cast&& cast, engine::Vector2 p) {
  int found = 0;
  for (float dy : {0.0f, -1.7f, 1.7f})
    if (cast(engine::Vector2{p.x - 2, p.y + dy}, engine::Vector2{1, 0}, 4.0f)) ++found;
  return found;
}

// Check points visited in turn, so queries do not all land on one spot.
engine::Vector2 checkPoint(int64_t k) { return {static_cast<float>(k % 7) - 3, static_cast<float>(k % 5) - 2}; }

template <bool kTree, bool kMove>
int64_t runQueries(Field& f, int64_t count) {
  auto& physics = f.world.service<engine::Physics2D>();
  int64_t found = 0;
  for (int64_t k = 0; k < count; ++k) {
    if (kMove) {
      auto& t = f.boxes[static_cast<size_t>(k) % f.boxes.size()]->transform();
      t.setPosition(t.position() + engine::Vector3{0, (k & 1) ? 0.01f : -0.01f, 0});
    }
    if (kTree)
      found += threeRays([&](auto o, auto d, float l) { return physics.cast(o, d, l); }, checkPoint(k));
    else
      found += threeRays([&](auto o, auto d, float l) { return physics.castScan(o, d, l); }, checkPoint(k));
  }
  return found;
}

template <bool kMove>
double secondsPerQuery(Field& f, bool tree, int64_t count) {
  auto start = std::chrono::steady_clock::now();
  int64_t found = tree ? runQueries<true, kMove>(f, count) : runQueries<false, kMove>(f, count);
  benchmark::DoNotOptimize(found);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(count);
}

template <bool kTree, bool kMove>
void BM_ThreeRays(benchmark::State& state) {
  Field f(state.range(0));
  int64_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(runQueries<kTree, kMove>(f, 1) + k++);
  if (kTree) {
    // The ratio against the scan, over the same queries, measured here in this run.
    int64_t count = state.range(0) >= 100000 ? 20 : 2000;
    double scan = secondsPerQuery<kMove>(f, false, count);
    double tree = secondsPerQuery<kMove>(f, true, count * (kMove ? 1 : 10));
    state.counters["scan/tree"] = scan / tree;
  }
  state.counters["colliders"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_ThreeRays<false, false>)->Name("Scan/still")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ThreeRays<true, false>)->Name("Tree/still")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ThreeRays<false, true>)->Name("Scan/oneMoving")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ThreeRays<true, true>)->Name("Tree/oneMoving")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_MAIN();
