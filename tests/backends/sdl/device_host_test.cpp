// The desktop face of the simulated phone: vibrations shake the picture, shares reach the clipboard,
// and both are in the transcript as headless runs write them.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/DeviceHost.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

namespace backends::sdl {
namespace {

using android::VibrationRequest;
using K = VibrationRequest::Kind;

// Each row starts one vibration request and samples it at chosen moments, checking the on/off
// state and the picture offset together.
TEST(Shake, FollowsTheVibratorsOnAndOffTimes) {
  struct Case {
    const char* name;
    VibrationRequest r;
    std::vector<std::pair<double, bool>> at;  // seconds after the start, shaking?
  } cases[] = {
      {"one shot", {K::OneShot, 200, {}, -1}, {{0.0, true}, {0.19, true}, {0.21, false}, {5, false}}},
      {"default", {K::Default, 300, {}, -1}, {{0.29, true}, {0.31, false}}},
      {"pattern",
       {K::Pattern, 0, {100, 50, 100, 50}, -1},
       {{0.05, false}, {0.12, true}, {0.2, false}, {0.27, true}, {0.31, false}, {1, false}}},
      {"repeat from the second entry",
       {K::Pattern, 0, {100, 50, 100}, 1},
       {{0.12, true}, {0.2, false}, {0.26, true}, {0.34, false}, {10.01, true}, {10.1, false}}},
      {"repeat index outside the pattern", {K::Pattern, 0, {0, 100}, 5}, {{0.05, true}, {0.2, false}}},
      {"cancel", {K::Cancel, 0, {}, -1}, {{0.0, false}, {0.1, false}}},
      {"negative time", {K::OneShot, -50, {}, -1}, {{0.0, false}}},
  };
  // Pattern entries are milliseconds, alternating off and on, starting with off. So {100, 50, 100}
  // repeating from index 1 is on from 100 to 150 ms, off until 250, then loops over the last two
  // entries every 150 ms. At 10.01 s, 9910 ms past the first on entry, 9910 mod 150 = 10, which is
  // inside the 50 ms on part; at 10.1 s the remainder is 100, so it is off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shake s;
    // Starting at 10 rather than 0 makes a shake that ignores its start time fail.
    s.start(c.r, 10);
    for (auto [t, on] : c.at) {
      EXPECT_EQ(s.active(10 + t), on) << "at " << t;
      engine::Vector2 o = s.offset(10 + t, 8);
      // Off means exactly zero, so a still picture is not left displaced.
      if (!on) {
        EXPECT_EQ(o, engine::Vector2{});
      }
      // The 8 passed to offset() bounds each axis by itself, not the length of the vector.
      EXPECT_LE(std::abs(o.x), 8.0f);
      EXPECT_LE(std::abs(o.y), 8.0f);
    }
  }
}

TEST(Shake, ACancelStopsARepeatingPattern) {
  Shake s;
  // The zero wait leaves no pause between the 100 ms pulses, so the repeat is on without a break.
  s.start({K::Pattern, 0, {0, 100}, 0}, 0);
  EXPECT_TRUE(s.active(50));
  s.start({K::Cancel, 0, {}, -1}, 50);
  EXPECT_FALSE(s.active(50.01));
}

TEST(DesktopHost, ShareGoesToTheClipboardAndVibrationShakes) {
  std::vector<engine::Json> lines;
  // The sink holds a reference to the local `lines`, so it has to be cleared before the test
  // returns.
  engine::Transcript::setSink([&](const engine::Json& j) { lines.push_back(j); });
  double now = 3;
  std::vector<std::string> clipboard;
  auto shared = std::make_shared<DesktopHost>([&] { return now; },
                                              [&](const std::string& s) {
                                                clipboard.push_back(s);
                                                return true;
                                              });

  // The phone's share road, through the bridge: a send intent in a chooser, started by the activity.
  android::Runtime::setHost(shared);
  android::JavaClass intentClass("android.content.Intent");
  android::JavaObject intent = android::JavaObject::create("android.content.Intent");
  intent.call("setAction", intentClass.getStaticString("ACTION_SEND"));
  intent.call("setType", "text/plain");
  intent.call("putExtra", intentClass.getStaticString("EXTRA_TEXT"), "Hi");
  android::JavaObject activity = android::JavaClass(android::kPlayerClass).getStaticObject("currentActivity");
  // The text sits in the intent inside the chooser; the clipboard must get "Hi" alone, without the
  // chooser's title.
  activity.call("startActivity", intentClass.callStaticObject("createChooser", intent, "Tell a friend"));
  android::Runtime::reset();
  EXPECT_EQ(clipboard, std::vector<std::string>{"Hi"});
  EXPECT_EQ(shared->lastShared(), "Hi");

  // The clock reads 3, so 200 ms of shaking ends at 3.2, between the two samples.
  shared->vibrate({K::OneShot, 200, {}, -1});
  EXPECT_TRUE(shared->shake().active(3.1));
  EXPECT_FALSE(shared->shake().active(3.3));
  engine::Transcript::setSink(nullptr);

  // An assertion that stops the test, because the lines below index both entries.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "share");
  EXPECT_EQ(lines[0]["text"], "Hi");
  EXPECT_EQ(lines[1]["event"], "vibrate");
  EXPECT_EQ(lines[1]["ms"], 200);
}

TEST(DesktopHost, WithoutAClipboardTheShareIsOnlyLogged) {
  DesktopHost host([] { return 0.0; }, nullptr);
  android::IntentData plain;
  plain.action = "android.intent.action.VIEW";
  host.startActivity(plain);  // not a share: nothing to copy, nothing thrown
  EXPECT_EQ(host.lastShared(), "");
}

}  // namespace
}  // namespace backends::sdl
