// 2D ray casts: the lane judgement's three rays against 10, 1,000 and 100,000 box colliders: through
// the engine's wrapper, through bare Box2D (its dynamic tree and polygon ray casts on the same boxes,
// the wrapper's baseline), and by a brute-force scan that re-checks and tests every collider; with
// the colliders standing still and with one of them moving between queries (the refresh cost).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/Physics2D.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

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
      // Sized before it is enabled, as scene data builds it: the tree meets it once, at its size.
      o.setActive(false);
      auto& c = o.add<engine::BoxCollider2D>();
      c.setSize({0.8f, 0.8f});
      o.setActive(true);
      boxes.push_back(&c);
    }
  }
};

// The same boxes in bare Box2D: a dynamic tree of their bounds and a polygon shape each.
struct BareField {
  b2DynamicTree tree;
  std::vector<b2PolygonShape> shapes;
  std::vector<b2Transform> places;
  std::vector<int32> proxies;
  explicit BareField(const Field& f) {
    shapes.resize(f.boxes.size());
    places.resize(f.boxes.size());
    for (size_t i = 0; i < f.boxes.size(); ++i) {
      engine::Vector2 c = f.boxes[i]->worldCenter(), h = f.boxes[i]->worldHalfSize();
      shapes[i].SetAsBox(h.x, h.y);
      places[i].Set(b2Vec2(c.x, c.y), 0);
      proxies.push_back(tree.CreateProxy(bounds(i), reinterpret_cast<void*>(i)));
    }
  }
  b2AABB bounds(size_t i) const {
    b2AABB box;
    shapes[i].ComputeAABB(&box, places[i], 0);
    return box;
  }
  void move(size_t i, float dy) {
    b2AABB before = bounds(i);
    places[i].p.y += dy;
    tree.MoveProxy(proxies[i], bounds(i), b2Vec2(0, bounds(i).lowerBound.y - before.lowerBound.y));
  }
  // The closest box on the segment, as a Box2D user writes it: clip the ray to each hit.
  bool cast(engine::Vector2 o, engine::Vector2 d, float length) const {
    struct Callback {
      const BareField& f;
      int64_t best = -1;
      float RayCastCallback(const b2RayCastInput& in, int32 proxy) {
        auto i = reinterpret_cast<size_t>(f.tree.GetUserData(proxy));
        b2RayCastOutput out;
        if (!f.shapes[i].RayCast(&out, in, f.places[i], 0)) return in.maxFraction;
        best = static_cast<int64_t>(i);
        return out.fraction;
      }
    } cb{*this};
    b2RayCastInput in;
    in.p1.Set(o.x, o.y);
    in.p2.Set(o.x + d.x * length, o.y + d.y * length);
    in.maxFraction = 1;
    tree.RayCast(&cb, in);
    return cb.best >= 0;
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
int64_t query(Field& f, engine::Physics2D& physics, int64_t k) {
  if (kMove) {
    auto& t = f.boxes[static_cast<size_t>(k) % f.boxes.size()]->transform();
    t.setPosition(t.position() + engine::Vector3{0, (k & 1) ? 0.01f : -0.01f, 0});
  }
  if (kTree) return threeRays([&](auto o, auto d, float l) { return physics.cast(o, d, l); }, checkPoint(k));
  return threeRays([&](auto o, auto d, float l) { return physics.castScan(o, d, l); }, checkPoint(k));
}

template <bool kMove>
void BM_BareBox2D(benchmark::State& state) {
  Field f(state.range(0));
  BareField bare(f);
  int64_t k = 0;
  for (auto _ : state) {
    if (kMove) bare.move(static_cast<size_t>(k) % bare.shapes.size(), (k & 1) ? 0.01f : -0.01f);
    benchmark::DoNotOptimize(threeRays([&](auto o, auto d, float l) { return bare.cast(o, d, l); }, checkPoint(k)));
    ++k;
  }
  state.counters["colliders"] = static_cast<double>(state.range(0));
}

template <bool kTree, bool kMove>
void BM_ThreeRays(benchmark::State& state) {
  Field f(state.range(0));
  auto& physics = f.world.service<engine::Physics2D>();
  int64_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(query<kTree, kMove>(f, physics, k++));
  state.counters["colliders"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_ThreeRays<false, false>)->Name("Scan/still")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ThreeRays<true, false>)->Name("Tree/still")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ThreeRays<false, true>)->Name("Scan/oneMoving")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ThreeRays<true, true>)->Name("Tree/oneMoving")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BareBox2D<false>)->Name("Box2D/still")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BareBox2D<true>)->Name("Box2D/oneMoving")->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_MAIN();
