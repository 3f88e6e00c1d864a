/*
 * Drives the Android bridge from C++: JavaClass and JavaObject look up classes, static fields and
 * methods by name and pass typed arguments. The Runtime writes the calls to a journal, while what
 * would act on the device, a started activity or a vibration, goes to the installed BridgeHost.
 * RecordingHost keeps those requests for the tests to read, and the engine transcript gains a line
 * for them. The runtime, its journal and its host are process-wide, so the fixture resets them
 * around each test. Calls that cannot be served throw BridgeError with the Java exception's text.
 */
#include "sdk/android/Bridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "sdk/android/RecordingHost.h"

namespace {

using android::BridgeError;
using android::JavaClass;
using android::JavaObject;
using android::JInt;
using android::JLong;
using android::JLongArray;
using android::Runtime;

class BridgeTest : public ::testing::Test {
 protected:
  // The reset comes first because the journals expected below number their objects from #1.
  void SetUp() override {
    Runtime::reset();
    Runtime::setJournal(true);
  }
  void TearDown() override {
    // The sinks set by the tests refer to a local vector of the test body, which is gone by now.
    engine::Transcript::setSink(nullptr);
    Runtime::reset();
  }
  // Each call reads the static field anew, which adds a journal entry. vibrator() goes through it
  // too: in a fresh runtime the activity becomes #1 and the vibrator #2.
  static JavaObject activity() { return JavaClass(android::kPlayerClass).getStaticObject("currentActivity"); }
  static JavaObject vibrator() { return activity().callObject("getSystemService", "vibrator"); }
  // Valid while a RecordingHost is installed: with another host current() is null, as the last
  // test checks.
  static android::RecordingHost& host() { return *android::RecordingHost::current(); }
};

TEST_F(BridgeTest, IntentFieldsHoldTheirAndroidValues) {
  JavaClass intent("android.content.Intent");
  EXPECT_EQ(intent.getStaticString("ACTION_SEND"), "android.intent.action.SEND");
  EXPECT_EQ(intent.getStaticString("EXTRA_TEXT"), "android.intent.extra.TEXT");
  EXPECT_EQ(intent.getStaticString("ACTION_CHOOSER"), "android.intent.action.CHOOSER");
  EXPECT_EQ(intent.getStaticString("EXTRA_TITLE"), "android.intent.extra.TITLE");
}

TEST_F(BridgeTest, AShareThroughTheChooserReachesTheHostAndTheJournalInOrder) {
  std::vector<engine::Json> transcript;
  engine::Transcript::setSink([&](const engine::Json& line) { transcript.push_back(line); });
  JavaClass intentClass("android.content.Intent");
  JavaObject intent = JavaObject::create("android.content.Intent");
  intent.call("setAction", intentClass.getStaticString("ACTION_SEND"));
  intent.call("setType", "text/plain");
  intent.call("putExtra", intentClass.getStaticString("EXTRA_TEXT"), "say \"hi\"");
  // Read back under the literal key, which shows that EXTRA_TEXT and the literal name the same
  // extra.
  EXPECT_EQ(intent.callString("getStringExtra", "android.intent.extra.TEXT"), "say \"hi\"");
  JavaObject chooser = intentClass.callStaticObject("createChooser", intent, "Tell a friend");
  activity().call("startActivity", chooser);

  // One counter numbers the objects of all classes in the order they appear: the intent is #1, the
  // chooser #2 and the activity, fetched last, #3. Strings are quoted with inner quotes escaped,
  // and a call without a result has no arrow.
  EXPECT_EQ(Runtime::journal(),
            (std::vector<std::string>{
                "new android.content.Intent() -> android.content.Intent#1",
                "android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
                "android.content.Intent#1.setAction(\"android.intent.action.SEND\")",
                "android.content.Intent#1.setType(\"text/plain\")",
                "android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
                "android.content.Intent#1.putExtra(\"android.intent.extra.TEXT\", \"say \\\"hi\\\"\")",
                // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one entry split over two lines
                "android.content.Intent#1.getStringExtra(\"android.intent.extra.TEXT\") -> "
                "\"say \\\"hi\\\"\"",
                "android.content.Intent.createChooser(android.content.Intent#1, \"Tell a friend\") "
                "-> android.content.Intent#2",
                "org.tamble.engine.Player.currentActivity -> org.tamble.engine.PlayerActivity#3",
                "org.tamble.engine.PlayerActivity#3.startActivity(android.content.Intent#2)",
            }));
  ASSERT_EQ(host().intents().size(), 1u);
  // The host receives the chooser, not the intent inside it. share() looks through the chooser:
  // the text comes from the inner intent's EXTRA_TEXT, the subject from the chooser's title.
  android::IntentData started = host().intents()[0];
  EXPECT_EQ(started.action, "android.intent.action.CHOOSER");
  ASSERT_TRUE(started.share());
  EXPECT_EQ(started.share()->text, "say \"hi\"");
  EXPECT_EQ(started.share()->subject, "Tell a friend");
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0]["event"], "share");
  EXPECT_EQ(transcript[0]["text"], "say \"hi\"");
}

TEST_F(BridgeTest, TheVibratorTakesEachKindOfRequest) {
  std::vector<engine::Json> transcript;
  engine::Transcript::setSink([&](const engine::Json& line) { transcript.push_back(line); });
  // The overload follows from the argument types: a long is one vibration, an array with an int a
  // pattern, no argument the default.
  JavaObject v = vibrator();
  v.call("vibrate", JLong{200});
  // The pattern alternates pauses and vibrations: wait 0 ms, vibrate 100, pause 50, vibrate 100.
  // The int is the index to repeat from, so 1 goes back to the first 100.
  v.call("vibrate", JLongArray{0, 100, 50, 100}, JInt{1});
  v.call("vibrate");
  v.call("cancel");
  v.call("vibrate", JLong{0});  // no time: the platform ignores it
  using K = android::VibrationRequest::Kind;
  std::vector<android::VibrationRequest> got = host().vibrations();
  // Five calls, four requests: the zero-length one does not reach the host, though the journal
  // still ends with it as vibrate(0L).
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, K::OneShot);
  EXPECT_EQ(got[0].milliseconds, 200);
  EXPECT_EQ(got[1].kind, K::Pattern);
  EXPECT_EQ(got[1].pattern, (JLongArray{0, 100, 50, 100}));
  EXPECT_EQ(got[1].repeat, 1);
  EXPECT_EQ(got[2].kind, K::Default);
  EXPECT_EQ(got[2].milliseconds, android::kDefaultVibrationMs);
  EXPECT_EQ(got[3].kind, K::Cancel);
  ASSERT_EQ(transcript.size(), 4u);
  EXPECT_EQ(transcript[0]["event"], "vibrate");
  EXPECT_EQ(transcript[0]["ms"], 200);
  EXPECT_EQ(transcript[1]["repeat"], 1);
  EXPECT_EQ(transcript[3]["cancel"], true);
  EXPECT_EQ(Runtime::journal().back(), "android.os.Vibrator#2.vibrate(0L)");
}

TEST_F(BridgeTest, WhatTheDeviceLacksReadsAsNull) {
  Runtime::setVibratorPresent(false);
  EXPECT_TRUE(vibrator().isNull());
  EXPECT_TRUE(activity().callObject("getSystemService", "clipboard").isNull());  // not hosted: null, as on Android
  // This has to follow the vibrator checks: vibrator() goes through the activity, and a call on a
  // null object throws.
  Runtime::setActivityRunning(false);
  EXPECT_TRUE(activity().isNull());
}

TEST_F(BridgeTest, CallsTheRuntimeCannotServeRaiseTheJavaException) {
  struct Case {
    const char* name;
    std::function<void()> call;
    // A part of the message, not the whole: some cases give just the exception's name, others a
    // piece from the middle.
    const char* error;
  };
  // Each call sits in a lambda so that it throws inside the loop's try. Argument types must match
  // exactly: JInt{200} is not widened to long, and the error lists the overloads there are.
  std::vector<Case> cases = {
      {"unknown class", [] { JavaClass("android.os.Flashlight"); },
       "java.lang.ClassNotFoundException: android.os.Flashlight"},
      {"unknown constructor", [] { JavaObject::create("android.content.Intent", JLong{1}); },
       "java.lang.NoSuchMethodError: no method <init>(long) in android.content.Intent; there is <init>(), "
       "<init>(String)"},
      {"not constructible", [] { JavaObject::create(android::kPlayerClass); }, "java.lang.InstantiationException"},
      {"unknown field", [] { (void)JavaClass("android.content.Intent").getStaticString("EXTRA_EMOJI"); },
       "java.lang.NoSuchFieldError: no static field EXTRA_EMOJI in android.content.Intent"},
      {"string as object", [] { (void)JavaClass("android.content.Intent").getStaticObject("ACTION_SEND"); },
       "is a String, not an object"},
      {"object as string", [] { (void)JavaClass(android::kPlayerClass).getStaticString("currentActivity"); },
       "is not a String"},
      {"unknown method", [] { activity().call("finishAffinity"); },
       "java.lang.NoSuchMethodError: no method finishAffinity() in org.tamble.engine.PlayerActivity"},
      {"an int for a long", [] { vibrator().call("vibrate", JInt{200}); },
       "no method vibrate(int) in android.os.Vibrator; there is vibrate(long), vibrate(long[], int), vibrate()"},
      {"a result from void", [] { (void)vibrator().callObject("cancel"); },
       "cancel() of android.os.Vibrator returns void"},
      {"static as instance",
       [] { JavaObject::create("android.content.Intent").call("createChooser", JavaObject(), ""); },
       "java.lang.NoSuchMethodError: no method createChooser(Object, String)"},
      {"call on null", [] { JavaObject().call("vibrate", JLong{1}); },
       "java.lang.NullPointerException: Attempt to invoke method 'vibrate' on a null object reference"},
      {"chooser of null",
       [] { JavaClass("android.content.Intent").callStaticObject("createChooser", JavaObject(), "t"); },
       "java.lang.NullPointerException"},
      {"start null", [] { activity().call("startActivity", JavaObject()); }, "java.lang.NullPointerException"},
      {"start what nothing handles",
       [] {
         activity().call("startActivity", JavaObject::create("android.content.Intent", "android.intent.action.DIAL"));
       },
       "android.content.ActivityNotFoundException: No Activity found to handle Intent { act=android.intent.action.DIAL "
       "}"},
      {"repeat past the pattern",
       [] {
         // A pattern of two entries has the indices 0 and 1, so repeating from 2 is one past the
         // end.
         vibrator().call("vibrate", JLongArray{0, 100}, JInt{2});
       },
       "java.lang.ArrayIndexOutOfBoundsException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const BridgeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // None of the failed calls got as far as the host. The journal does record a failure, and the
  // check on its last entry relies on the out-of-bounds case being last in the table.
  EXPECT_TRUE(host().events().empty());
  EXPECT_NE(Runtime::journal().back().find(" threw java.lang.ArrayIndexOutOfBoundsException"), std::string::npos);
}

TEST_F(BridgeTest, AnotherHostSeesWhatTheDeviceDoes) {
  struct Shaker : android::BridgeHost {
    int shakes = 0;
    std::string clipboard;
    void startActivity(const android::IntentData& i) override {
      // An intent that shares nothing gives an empty share(), and the clipboard then keeps its
      // text.
      if (auto s = i.share()) clipboard = s->text;
    }
    void vibrate(const android::VibrationRequest&) override { ++shakes; }
  };
  auto shaker = std::make_shared<Shaker>();
  Runtime::setHost(shaker);
  vibrator().call("vibrate", JLong{50});
  JavaObject send = JavaObject::create("android.content.Intent", "android.intent.action.SEND");
  send.call("setType", "text/plain");
  send.call("putExtra", "android.intent.extra.TEXT", "copied");
  activity().call("startActivity", JavaClass("android.content.Intent").callStaticObject("createChooser", send, ""));
  EXPECT_EQ(shaker->shakes, 1);
  EXPECT_EQ(shaker->clipboard, "copied");
  EXPECT_EQ(android::RecordingHost::current(), nullptr);
}

}  // namespace
