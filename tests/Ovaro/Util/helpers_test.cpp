/*
 * Pins down the edge cases of the small vector, boolean and array helpers: which components a call
 * touches, how halves and negatives round, and whether limits are inclusive. Most tests are plain
 * calls with fixed values. Those that draw random elements seed the shared generator first where
 * the outcome depends on it. The test on object handles needs a live world, because it destroys an
 * object and runs a frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ovaro/Util/Array.h"
#include "Ovaro/Util/Bool.h"
#include "Ovaro/Util/Float.h"
#include "Ovaro/Util/Vec.h"
#include "engine/app/Random.h"
#include "tests/support/World.h"

namespace Ovaro {
namespace {

using engine::Vector2;
using engine::Vector3;
// Stands for "keep this component" in the set helpers. Being no ordinary number, it leaves 0 and
// negative values free to be set.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vec2Helpers, ComponentSelection) {
  EXPECT_EQ(Vec2::set({1, 2}, kNaN, 3), Vector2(1, 3));
  EXPECT_EQ(Vec2::set({1, 2}, 5, kNaN), Vector2(5, 2));
  EXPECT_EQ(Vec2::set({1, 2}, 0, -0.5f), Vector2(0, -0.5f));
  // Makes a component negative rather than flipping its sign: 2 becomes -2 and -3 stays -3.
  EXPECT_EQ(Vec2::neg({2, -3}, true, true), Vector2(-2, -3));
  EXPECT_EQ(Vec2::neg({2, -3}, false, true), Vector2(2, -3));
  EXPECT_EQ(Vec2::abs({-2, -3}, true, false), Vector2(2, -3));
  // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
  EXPECT_EQ(Vec2::round({2.5f, 3.5f}, true, true), Vector2(2, 4));
  EXPECT_EQ(Vec2::round({2.5f, 3.5f}, false, true), Vector2(2.5f, 4));
  EXPECT_EQ(Vec2::floor({-0.5f, 1.9f}, true, true), Vector2(-1, 1));
  EXPECT_EQ(Vec2::lerp({0, 0}, {10, -10}, 0.25f), Vector2(2.5f, -2.5f));
  // The factor is limited to 0 to 1, so 2 stops at the end point and -1 at the start.
  EXPECT_EQ(Vec2::lerp({0, 0}, {10, -10}, 2), Vector2(10, -10));
  EXPECT_EQ(Vec2::lerp({0, 0}, {10, -10}, -1), Vector2(0, 0));
}

TEST(Vec3Helpers, ComponentSelectionSignAndClamp) {
  EXPECT_EQ(Vec3::set({1, 2, 3}, kNaN, kNaN, 9), Vector3(1, 2, 9));
  EXPECT_EQ(Vec3::abs({-1, -2, -3}, true, false, true), Vector3(1, -2, 3));
  EXPECT_EQ(Vec3::round({0.5f, 1.5f, -2.5f}, true, true, true), Vector3(0, 2, -2));
  EXPECT_EQ(Vec3::floor({0.5f, -1.5f, 2}, true, true, false), Vector3(0, -2, 2));
  EXPECT_EQ(Vec3::lerp({0, 0, 0}, {4, 8, -4}, 0.5f), Vector3(2, 4, -2));
  EXPECT_EQ(Vec3::lerp({0, 0, 0}, {4, 8, -4}, 5), Vector3(4, 8, -4));

  EXPECT_TRUE(Vec3::isNegative({0, 0, -0.1f}));
  EXPECT_TRUE(Vec3::isNegative({-1, 0, 0}));
  EXPECT_FALSE(Vec3::isNegative({0, 0, 0}));
  // Negative zero has its sign bit set but is not less than zero, so it doesn't count as negative.
  EXPECT_FALSE(Vec3::isNegative({-0.0f, 0, 0}));

  // Per component, with the lower bound winning where min > max.
  EXPECT_EQ(Vec3::clamp({5, -5, 0.5f}, {0, 0, 0}, {1, 1, 1}), Vector3(1, 0, 0.5f));
  // In x the bounds are crossed, with min 10 and max 0, and the result is 10. In y the 5 is cut to
  // 1, and in z it already lies in range.
  EXPECT_EQ(Vec3::clamp({5, 5, 5}, {10, 0, 0}, {0, 1, 10}), Vector3(10, 1, 5));
}

TEST(BoolHelpers, InsideCircleIgnoresZAndExcludesTheRim) {
  // The distance in x and y is about 0.71, inside the radius of 1. The z difference of 100 would
  // put the point far outside if it counted.
  EXPECT_TRUE(Bool::insideCircle(1, {0, 0, 0}, {0.5f, 0.5f, 100}));
  EXPECT_FALSE(Bool::insideCircle(1, {0, 0, 0}, {1, 0, 0}));   // exactly on the rim
  EXPECT_FALSE(Bool::insideCircle(5, {1, 1, 0}, {4, 5, -3}));  // 3-4-5
  EXPECT_TRUE(Bool::insideCircle(5.01f, {1, 1, 0}, {4, 5, -3}));
  // The comparison is strict, so a circle of radius 0 doesn't even contain its own centre.
  EXPECT_FALSE(Bool::insideCircle(0, {0, 0, 0}, {0, 0, 1}));
}

TEST(BoolHelpers, ColorCompareTruncatesEachChannel) {
  struct Case {
    float a, b;
    int32_t acurate;
    bool equal;
  };
  // Each channel is multiplied by acurate and cut to an integer before comparing. At 10, 0.51 and
  // 0.59 both give 5 and are equal, while 0.49 and 0.51 give 4 and 5. This is no distance test: at
  // 1, 0.2 and 0.9 are equal but 0.99 and 1.0 are not.
  for (const Case& c : {Case{0.51f, 0.59f, 10, true}, Case{0.49f, 0.51f, 10, false}, Case{0.51f, 0.59f, 100, false},
                        Case{0.511f, 0.519f, 100, true}, Case{0.2f, 0.9f, 1, true}, Case{0.99f, 1.0f, 1, false}}) {
    // Changes one channel at a time and keeps the others equal, so a channel left out of the
    // comparison fails the unequal cases.
    for (int channel = 0; channel < 4; ++channel) {
      engine::Color x{0.3f, 0.3f, 0.3f, 1}, y = x;
      float* px[] = {&x.r, &x.g, &x.b, &x.a};
      float* py[] = {&y.r, &y.g, &y.b, &y.a};
      *px[channel] = c.a;
      *py[channel] = c.b;
      EXPECT_EQ(Bool::ColorCompare(x, y, c.acurate), c.equal) << c.a << " " << c.b << " channel " << channel;
    }
  }
}

TEST(BoolHelpers, NullPtrIsAPlainTestAndCallbacksAlwaysRun) {
  int value = 1;
  int* none = nullptr;
  EXPECT_TRUE(Bool::nullPtr(none));
  EXPECT_TRUE(Bool::nullPtr(nullptr));
  EXPECT_FALSE(Bool::nullPtr(&value));
  EXPECT_TRUE(Bool::nullPtr(std::shared_ptr<int>()));
  EXPECT_FALSE(Bool::nullPtr(std::make_shared<int>(1)));

  int calls = 0;
  EXPECT_FALSE(Bool::nullPtr(&value, [&] { ++calls; }));
  EXPECT_TRUE(Bool::nullPtr(none, [&] { ++calls; }));
  // The callback without a parameter runs for either result, not just for null.
  EXPECT_EQ(calls, 2);

  std::vector<int> empty, full{1};
  std::vector<int>* missing = nullptr;
  EXPECT_TRUE(Bool::nullPtr(missing));
  // A pointer to a container also counts as null when the container is empty.
  EXPECT_TRUE(Bool::nullPtr(&empty));
  EXPECT_FALSE(Bool::nullPtr(&full));
  std::vector<bool> told;
  EXPECT_TRUE(Bool::nullPtr(&empty, [&](bool r) { told.push_back(r); }));
  EXPECT_FALSE(Bool::nullPtr(&full, [&](bool r) { told.push_back(r); }));
  EXPECT_TRUE(Bool::nullPtr(missing, [&](bool r) { told.push_back(r); }));
  // A callback with a bool parameter receives the same result that the call returns.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

class NullPtrOnHandles : public tamble::testing::WorldTest {};

TEST_F(NullPtrOnHandles, ADestroyedObjectIsNotNoObject) {
  engine::Ref<engine::SceneObject> handle = world->make("Banner");
  EXPECT_FALSE(Bool::nullPtr(handle));
  world->destroy(*handle);
  // The frame lets the destruction take effect, so the handle is dead but not empty when it is
  // tested.
  frames(1);
  ASSERT_FALSE(handle.alive());
  EXPECT_FALSE(Bool::nullPtr(handle));  // the liveness test would say empty; the plain test does not
  EXPECT_TRUE(Bool::nullPtr(engine::Ref<engine::SceneObject>()));
}

TEST(ArrayHelpers, ClearFillsInPlaceAndReturnsTheSameArray) {
  std::vector<int> v{1, 2, 3};
  std::vector<int>& same = Array::clear(v, 7);
  EXPECT_EQ(&same, &v);
  EXPECT_EQ(v, (std::vector<int>{7, 7, 7}));
  std::array<std::string, 2> a{"x", "y"};
  Array::clear(a, std::string("-"));
  EXPECT_EQ(a[0], "-");
  EXPECT_EQ(a[1], "-");
}

TEST(ArrayHelpers, ForEachInOrderWithOrWithoutPositions) {
  std::list<std::string> words{"a", "b", "c"};
  std::string joined;
  Array::forEach(words, [&](const std::string& w) { joined += w; });
  EXPECT_EQ(joined, "abc");
  std::vector<std::pair<std::string, int32_t>> seen;
  // The callback's parameters select the form with positions, which are counted from 0 and so work
  // on a list without indexing.
  Array::forEach(words, [&](const std::string& w, int32_t i) { seen.emplace_back(w, i); });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{{"a", 0}, {"b", 1}, {"c", 2}}));
}

TEST(ArrayRandom, EmptyFailsOneElementAlwaysAndEveryElementReachable) {
  engine::Random::seed(7);
  EXPECT_THROW(Array::GetRandomElement(std::vector<int>{}), std::out_of_range);
  EXPECT_EQ(Array::GetRandomElement(std::vector<int>{42}), 42);
  std::map<char, int> counts;
  std::list<char> letters{'a', 'b', 'c', 'd'};
  for (int i = 0; i < 400; ++i) ++counts[Array::GetRandomElement(letters)];
  // The map holds only letters that were drawn, so the loop below can't notice one that never came
  // up. With 400 draws over four letters about 100 each are expected, which makes 50 a loose
  // bound.
  ASSERT_EQ(counts.size(), 4u);
  for (auto [letter, n] : counts) EXPECT_GT(n, 50) << letter;
  // A lazy sequence is walked twice: counted, then walked to the drawn position.
  double digit = Array::GetRandomElement(Float::GetDigits(555));
  EXPECT_EQ(digit, 5);
}

TEST(ArrayRandom, DrawsFromTheSharedGenerator) {
  std::vector<int> values(1000);
  for (int i = 0; i < 1000; ++i) values[i] = i;
  engine::Random::seed(99);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(Array::GetRandomElement(values));
  // The same seed must repeat the five draws. With 1000 distinct values a match by chance is very
  // unlikely, so this shows that the draws come from engine::Random.
  engine::Random::seed(99);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Array::GetRandomElement(values), first[i]);
}

// A sequence that loses its elements after the first walk, as a sequence might that changes while
// an element is drawn.
struct Shrinking {
  mutable int walks = 0;
  std::vector<int> items{1, 2, 3};
  std::vector<int> none;
  // The first call returns the start of items and raises walks to 1, so end() matches it. The
  // second raises walks to 2 and both return none. The pair fits only if begin() is called before
  // end() in each walk.
  [[nodiscard]] auto begin() const { return walks++ == 0 ? items.begin() : none.begin(); }
  [[nodiscard]] auto end() const { return walks <= 1 ? items.end() : none.end(); }
};

TEST(ArrayRandom, ASequenceThatShrankBetweenTheWalksFails) {
  // The first walk counts three elements and the second finds none, so the end comes before the
  // drawn position. That must throw instead of reading past the end.
  EXPECT_THROW(Array::GetRandomElement(Shrinking{}), std::out_of_range);
}

}  // namespace
}  // namespace Ovaro
