// Flip-book players: the frame sequences forwards, looping and backwards with their completion
// callbacks, callbacks that steer playback, real-time pacing, and the three display components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ovaro/Presentation/ImageAnimation.h"
#include "Ovaro/Presentation/MeshAnimation.h"
#include "Ovaro/Presentation/SpriteAnimation.h"
#include "engine/codec/Describe.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;
using tamble::testing::WorldTest;

namespace {

/// Writes each frame it is asked to show to a journal, so sequences read as "1 2 done 3".
class Journaled : public Ovaro::SimpleAnimation {
 public:
  // Shown frames and words pushed by callbacks share one list, so their order relative to each
  // other can be checked.
  std::vector<std::string> journal;
  using SimpleAnimation::currentFrame;

 protected:
  void OnFrameChange() override { journal.push_back(std::to_string(currentFrame)); }
};

// Puts a space before each part except the first; an empty journal gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// Each frame is a separate sprite object, so comparing pointers is enough to tell which frame is
// shown. A count of 0 gives an empty list.
std::vector<std::shared_ptr<Sprite>> sprites(int n) {
  std::vector<std::shared_ptr<Sprite>> out;
  for (int i = 0; i < n; ++i) {
    auto texture = Texture::fromPixels(1, 1, {static_cast<uint8_t>(i), 0, 0, 255});
    out.push_back(Sprite::make(texture));
  }
  return out;
}

class FrameAnimationTest : public WorldTest {
 protected:
  FrameAnimationTest() { engine::meta::registerType<Journaled>("Tests.JournaledAnimation"); }
  /// An animation set up on an inactive object, then enabled. A rate of 1000 frames per second
  /// advances exactly once on every 60 Hz tick (never more than one advance per tick).
  template <class A = Journaled>
  A& animation(int frames, bool loop, bool reverse, int32_t rate = 1000) {
    SceneObject& o = world->make("anim");
    // The fields have to be set before enabling, because enabling picks the start frame from them:
    // with four frames it is 0 forwards and 3 in reverse.
    o.setActive(false);
    A& a = o.add<A>();
    a.Frames = sprites(frames);
    a.Loop = loop;
    a.Reverse = reverse;
    a.frameRate = rate;
    o.setActive(true);
    return a;
  }
};

TEST_F(FrameAnimationTest, SequencesWithTheirCompletionCallbacks) {
  struct Case {
    const char* name;
    int frames;
    bool loop, reverse;
    int ticks;
    int startFrame;
    const char* shown;
    bool playingAfter;
  };
  // The callback runs on reaching the end frame, before that frame is shown. When looping it runs
  // again before the wrap, so four frames forwards give 1, 2, done, 3, done, 0, 1 in five ticks.
  // Without a loop, playback stops at the end frame and the spare ticks add nothing.
  for (const Case& c : std::vector<Case>{
           {"forward, looping", 4, true, false, 5, 0, "1 2 done 3 done 0 1", true},
           {"forward, once", 4, false, false, 6, 0, "1 2 done 3", false},
           {"reverse, once", 4, false, true, 6, 3, "2 1 done 0", false},
           {"reverse, looping", 4, true, true, 5, 3, "2 1 done 0 done 3 2", true},
           {"one frame, once", 1, false, false, 3, 0, "done 0", false},
           {"one frame, looping", 1, true, false, 3, 0, "done 0 done 0 done 0", true},
       }) {
    Journaled& a = animation(c.frames, c.loop, c.reverse);
    // The callback refers to the animation it sits on, so it stays valid for as long as it can be
    // called.
    a.OnComplete([&a] { a.journal.push_back("done"); });
    EXPECT_EQ(a.frame(), c.startFrame) << c.name;
    EXPECT_TRUE(a.journal.empty()) << c.name << ": enabling shows nothing";
    frames(c.ticks);
    EXPECT_EQ(joined(a.journal), c.shown) << c.name;
    EXPECT_EQ(a.playing(), c.playingAfter) << c.name;
    // Removes the finished animation so that it does not keep ticking through the following cases.
    world->destroy(a.sceneObject());
  }
}

TEST_F(FrameAnimationTest, CallbacksThatSteerPlaybackFromTheEndFrame) {
  // Stop() from the callback: the reset frame is what gets shown.
  Journaled& stopped = animation(4, true, false);
  // The third advance reaches frame 3 and calls back before showing it. Stop() resets the frame to
  // 0, so 0 is shown in its place.
  stopped.OnComplete([&] { stopped.Stop(); });
  frames(5);
  EXPECT_EQ(joined(stopped.journal), "1 2 0");
  EXPECT_FALSE(stopped.playing());

  // Restart() or Play() from a non-looping end: the stop that follows still applies.
  Journaled& restarted = animation(4, false, false);
  restarted.OnRestart([&] { restarted.journal.push_back("restart"); });
  // Restart() resets the frame to 0 and runs its own callback, but the end-of-sequence stop comes
  // afterwards and wins.
  restarted.OnComplete([&] { restarted.Restart(); });
  frames(5);
  EXPECT_EQ(joined(restarted.journal), "1 2 restart 0");
  EXPECT_FALSE(restarted.playing());

  Journaled& played = animation(4, false, false);
  // Play() does not touch the frame, so 3 is shown as usual before the stop.
  played.OnComplete([&] { played.Play(); });
  frames(5);
  EXPECT_EQ(joined(played.journal), "1 2 3");
  EXPECT_FALSE(played.playing());

  // Restart() on the stopped animation: the callback runs and play resumes from the reset frame.
  restarted.OnComplete(nullptr);
  restarted.Restart();
  EXPECT_TRUE(restarted.playing());
  // Restart() itself shows nothing: only the word is added, and frame 1 follows on the next tick.
  EXPECT_EQ(joined(restarted.journal), "1 2 restart 0 restart");
  frames(1);
  EXPECT_EQ(restarted.journal.back(), "1");
}

TEST_F(FrameAnimationTest, PacedByRealTimeWithoutCatchingUp) {
  // Two seconds hold ten intervals of 0.2 s. Advances happen only on ticks, so each may come
  // slightly late, and the bounds below allow 8 to 10.
  Journaled& a = animation(4, true, false, 5);  // one advance per 0.2 s
  run(2);
  const size_t normal = a.journal.size();
  EXPECT_GE(normal, 8u);
  EXPECT_LE(normal, 10u);
  a.journal.clear();
  // With scaled time frozen, any further frames must be paced by real time.
  Time::setTimeScale(0);
  run(2);
  EXPECT_NEAR(static_cast<double>(a.journal.size()), static_cast<double>(normal), 1) << "a paused game still animates";
  Time::setTimeScale(1);

  // A pause longer than an interval: the first tick after Play() advances at once, once.
  a.Pause();
  // One second of pause spans five intervals, yet only one advance may follow, not five.
  run(1);
  a.journal.clear();
  a.Play();
  frames(1);
  EXPECT_EQ(a.journal.size(), 1u);
  // Three more ticks are about 0.05 s, well short of the 0.2 s interval.
  frames(3);
  EXPECT_EQ(a.journal.size(), 1u) << "the next interval counts from that advance";

  Journaled& still = animation(4, true, false, 0);
  run(1);
  EXPECT_TRUE(still.journal.empty()) << "a rate of 0 never advances";
  EXPECT_TRUE(still.playing());
}

TEST_F(FrameAnimationTest, EnablingAgainResetsTheFrameAndTakesPlayOnEnable) {
  Journaled& a = animation(4, true, false);
  frames(2);
  EXPECT_EQ(a.frame(), 2);
  a.sceneObject().setActive(false);
  frames(3);
  EXPECT_EQ(a.frame(), 2) << "no ticks while inactive";
  EXPECT_TRUE(a.playing()) << "disabling leaves the state alone";
  // Changed while inactive, because the flag is read at the moment of enabling.
  a.playOnEnable = false;
  a.sceneObject().setActive(true);
  EXPECT_EQ(a.frame(), 0);
  EXPECT_FALSE(a.playing());
  frames(3);
  EXPECT_EQ(a.frame(), 0);
}

TEST_F(FrameAnimationTest, AnEmptyListOrAMissingDisplayIsReportedOnceAndNeverCrashes) {
  Journaled& empty = animation(0, true, true);
  frames(5);
  EXPECT_TRUE(empty.journal.empty());
  EXPECT_TRUE(empty.playing());
  empty.Frames = sprites(2);
  frames(1);
  // The last index of two frames is 1, and that is where the reverse loop starts showing.
  EXPECT_EQ(joined(empty.journal), "1") << "frames added later play";

  auto& bare = animation<Ovaro::SpriteAnimation>(3, true, false);
  frames(4);
  // Four ticks over three frames go 1, 2, 0, 1: the frame keeps advancing although there is
  // nothing to show it on.
  EXPECT_EQ(bare.frame(), 1);
  // One warning for the empty list and one for the missing renderer, however many ticks ran into
  // either.
  EXPECT_EQ(log->count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log->contains("has no frames"));
  EXPECT_TRUE(log->contains("has no sprite renderer"));

  // A list that shrank under the current frame: the next advance stays inside it.
  Journaled& shrunk = animation(4, true, true);
  frames(1);
  // Forces an index beyond the shortened list. A plain step back would give 2, still outside two
  // frames, so the player has to clamp to 1.
  shrunk.currentFrame = 3;
  shrunk.Frames.resize(2);
  frames(1);
  EXPECT_EQ(shrunk.journal.back(), "1");
}

TEST_F(FrameAnimationTest, EachVariantShowsTheFrameOnItsOwnDisplay) {
  auto frames4 = sprites(4);
  // Leaves the object inactive, so the display component, the animation and its settings are all
  // in place before anything is enabled.
  auto make = [&](auto add) -> SceneObject& {
    SceneObject& o = world->make("shown");
    o.setActive(false);
    add(o);
    return o;
  };
  // The variable shares its name with the namespace, but lookup before :: ignores variables, so
  // ui::Image below still means the type.
  SceneObject& ui = make([](SceneObject& o) { o.add<ui::Image>(); });
  auto& image = ui.add<Ovaro::ImageAnimation>();
  SceneObject& sprite = make([](SceneObject& o) { o.add<SpriteRenderer>(); });
  auto& onSprite = sprite.add<Ovaro::SpriteAnimation>();
  auto shared = std::make_shared<Material>();
  // The material is held by the test as well, so it can check afterwards that the texture was not
  // written into it.
  SceneObject& mesh = make([&](SceneObject& o) { o.add<MeshRenderer>().sharedMaterial = shared; });
  auto& onMesh = mesh.add<Ovaro::MeshAnimation>();
  for (Ovaro::SimpleAnimation* a : std::initializer_list<Ovaro::SimpleAnimation*>{&image, &onSprite, &onMesh}) {
    EXPECT_TRUE(a->playOnEnable);
    a->Frames = frames4;
    a->frameRate = 1000;
    a->Loop = true;
    a->sceneObject().setActive(true);
  }
  EXPECT_EQ(ui.get<ui::Image>()->sprite, nullptr) << "enabling shows nothing";
  frames(2);
  // Two ticks from frame 0 lead to frame 2, the same for all three displays.
  EXPECT_EQ(ui.get<ui::Image>()->sprite, frames4[2]);
  EXPECT_EQ(image.Image(), ui.get<ui::Image>());
  EXPECT_EQ(sprite.get<SpriteRenderer>()->sprite, frames4[2]);
  EXPECT_EQ(onSprite.spriteRenderer(), sprite.get<SpriteRenderer>());
  auto* renderer = mesh.get<MeshRenderer>();
  // The texture must go to a material of the renderer's own; writing to the shared one would
  // change every mesh that uses it.
  ASSERT_TRUE(renderer->hasOwnMaterial());
  EXPECT_EQ(renderer->activeMaterial()->mainTexture, frames4[2]->texture);
  EXPECT_EQ(shared->mainTexture, nullptr) << "the authored material is left alone";
  EXPECT_EQ(log->count(LogLevel::Warning), 0u);
}

}  // namespace
