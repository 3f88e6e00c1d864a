/*
 * Checks sharing and vibration by running them against a recorded Android runtime. Calls go
 * through the Java bridge, whose journal keeps their text in order, while the recording host keeps
 * the resulting intents and vibration requests. The tests compare those records with the log and
 * the event transcript. Two vibration paths are contrasted: the static Vibration keeps its handles
 * and warns once, while the AndroidNative service looks them up on each call and warns on each
 * failure.
 */
#include "Ovaro/Native/Native.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ovaro/Native/Vibration.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "sdk/android/Bridge.h"
#include "sdk/android/RecordingHost.h"
#include "tests/support/World.h"

namespace {

using android::Runtime;
using android::VibrationRequest;

// Gives each test a fresh runtime with journaling on and collects transcript lines. The runtime
// and Vibration hold static state, so both are reset before and after a test.
class NativeTest : public tamble::testing::WorldTest {
 protected:
  NativeTest() {
    Runtime::reset();
    Runtime::setJournal(true);
    Vibration::resetForTests();
    engine::Transcript::setSink([this](const engine::Json& line) { transcript.push_back(line); });
  }
  ~NativeTest() override {
    // The sink captures this fixture, so it must be removed before the transcript member is
    // destroyed.
    engine::Transcript::setSink(nullptr);
    Vibration::resetForTests();
    Runtime::reset();
  }
  // A host must be current when this is called, since the pointer is dereferenced directly.
  static android::RecordingHost& host() { return *android::RecordingHost::current(); }
  std::vector<engine::Json> transcript;
};

TEST_F(NativeTest, ShareOffersThePlainTextInTheSystemChooserTitledByTheSubject) {
  Ovaro::Native::instance().Share("Hi");
  // Objects are numbered in the order they are handed out: the intent is #1, the activity #2 and
  // the chooser #3. Reading a string constant takes no number. An extra or reordered object call
  // would shift the labels.
  EXPECT_EQ(Runtime::journal(),
            (std::vector<std::string>{
                "new android.content.Intent() -> android.content.Intent#1",
                "android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
                "android.content.Intent#1.setAction(\"android.intent.action.SEND\")",
                "android.content.Intent#1.setType(\"text/plain\")",
                "android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
                "android.content.Intent#1.putExtra(\"android.intent.extra.TEXT\", \"Hi\")",
                "org.tamble.engine.Player.currentActivity -> org.tamble.engine.PlayerActivity#2",
                "android.content.Intent.createChooser(android.content.Intent#1, \"\") -> android.content.Intent#3",
                "org.tamble.engine.PlayerActivity#2.startActivity(android.content.Intent#3)",
            }));
  ASSERT_EQ(host().intents().size(), 1u);
  const android::IntentData chooser = host().intents()[0];
  // The chooser wraps the send intent as its target, so the extras are looked up there.
  ASSERT_TRUE(chooser.target);
  EXPECT_FALSE(chooser.target->extras.contains("android.intent.extra.SUBJECT"));  // the subject only titles the chooser
  ASSERT_TRUE(chooser.share());
  EXPECT_EQ(chooser.share()->text, "Hi");
  // Share was given no subject, which is also why the chooser's title in the journal is "".
  EXPECT_EQ(chooser.share()->subject, "");
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0]["event"], "share");
  EXPECT_EQ(transcript[0]["text"], "Hi");
  // The facade made the Android service on first use; both are persistent, hyphen-framed objects.
  ASSERT_TRUE(Ovaro::AndroidNative::_instance.alive());
  EXPECT_EQ(Ovaro::AndroidNative::_instance->name(), "----------AndroidNative----------");
  EXPECT_TRUE(Ovaro::Native::_instance->sceneObject().persistent());
}

TEST_F(NativeTest, VibrationResolvesItsHandlesOnceAndPassesEveryRequestOn) {
  Vibration::Vibrate(200);
  Vibration::Vibrate(200);  // at once again: the platform decides how they combine
  // The pattern alternates waits and pulses in milliseconds: start at once, buzz 100, pause 50,
  // buzz 100. A repeat index of -1 plays it once.
  Vibration::Vibrate({0, 100, 50, 100}, -1);
  Vibration::Vibrate();
  Vibration::Cancel();
  // Five requests follow a single lookup of the activity and the vibrator. The L suffix shows that
  // the duration is passed as a Java long.
  EXPECT_EQ(Runtime::journal(),
            (std::vector<std::string>{
                "org.tamble.engine.Player.currentActivity -> org.tamble.engine.PlayerActivity#1",
                "org.tamble.engine.PlayerActivity#1.getSystemService(\"vibrator\") -> android.os.Vibrator#2",
                "android.os.Vibrator#2.vibrate(200L)",
                "android.os.Vibrator#2.vibrate(200L)",
                "android.os.Vibrator#2.vibrate(long[]{0, 100, 50, 100}, -1)",
                "android.os.Vibrator#2.vibrate()",
                "android.os.Vibrator#2.cancel()",
            }));
  std::vector<VibrationRequest> got = host().vibrations();
  // Cancel is recorded as a request too: 0 and 1 are the one-shots, 2 the pattern, 3 the call
  // without arguments and 4 the cancel.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1].kind, VibrationRequest::Kind::OneShot);
  EXPECT_EQ(got[1].milliseconds, 200);
  EXPECT_EQ(got[2].pattern, (std::vector<int64_t>{0, 100, 50, 100}));
  EXPECT_EQ(got[2].repeat, -1);
  EXPECT_EQ(got[4].kind, VibrationRequest::Kind::Cancel);
  EXPECT_EQ(transcript[0]["event"], "vibrate");
  EXPECT_EQ(transcript[0]["ms"], 200);
  EXPECT_EQ(Vibration::vibrator.label(), "android.os.Vibrator#2");
}

TEST_F(NativeTest, AVibrationThatCannotBeMadeWarnsOnceAndNeverFailsTheCaller) {
  // With no running activity the handle lookup ends in a Java null pointer exception, which
  // Vibration catches and logs.
  Runtime::setActivityRunning(false);
  EXPECT_NO_THROW(Vibration::Vibrate(200));
  EXPECT_NO_THROW(Vibration::Vibrate(200));
  EXPECT_EQ(log->count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log->contains("[Vibration] could not vibrate: java.lang.NullPointerException"));
  // The answer is still true after two failed attempts, so it does not tell whether a vibration
  // will succeed.
  EXPECT_TRUE(Vibration::HasVibrator());
  Runtime::setActivityRunning(true);  // the activity came to the foreground after all
  // A failed lookup is not remembered, so this call resolves the handles and gets through. It is
  // the only request recorded, as the two failures left none.
  Vibration::Vibrate(150);
  ASSERT_EQ(host().vibrations().size(), 1u);
  EXPECT_EQ(host().vibrations()[0].milliseconds, 150);
  // Index 5 lies outside a pattern of two entries.
  Vibration::Vibrate({0, 100}, 5);  // a bad repeat index: the platform's error, still quiet after the first
  EXPECT_EQ(log->count(engine::LogLevel::Warning), 1u);
}

TEST_F(NativeTest, TheAndroidServiceTakesFreshHandlesEachCallAndWarnsOnEachFailure) {
  Ovaro::AndroidNative& native = Ovaro::AndroidNative::instance();
  native.Vibrate(300);
  native.Vibrate(300);
  EXPECT_EQ(host().vibrations().size(), 2u);
  // Two calls give two activity reads, where the static Vibration would read it once. The count is
  // taken before the failing calls below, which would add to the journal.
  size_t activityReads = 0;
  for (const std::string& line : Runtime::journal())
    activityReads += line.find(".currentActivity") != std::string::npos;
  EXPECT_EQ(activityReads, 2u);

  Runtime::setVibratorPresent(false);
  native.Vibrate(300);
  // The missing vibrator and the missing activity both surface as a null pointer exception, so
  // only the message prefix tells the two warnings apart.
  Runtime::setActivityRunning(false);
  native.Share("score: 12", "Tamble");
  EXPECT_EQ(log->count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(log->contains("[Native] could not vibrate: java.lang.NullPointerException"));
  EXPECT_TRUE(log->contains("[Native] could not share: java.lang.NullPointerException"));
  // Sharing failed before the chooser was started, so the host received no intent.
  EXPECT_TRUE(host().intents().empty());
}

// Four calls leave three log lines, because the iOS Vibrate logs nothing. The iOS Share line also
// leaves out the text it was given.
TEST_F(NativeTest, TheEditorAndIOSStandInsOnlyLog) {
  Ovaro::EditorNative::instance().Share("a", "b");
  Ovaro::EditorNative::instance().Vibrate(100);
  Ovaro::iOSNative::instance().Vibrate(100);
  Ovaro::iOSNative::instance().Share("a");
  std::vector<std::string> texts;
  for (const engine::LogLine& l : log->lines()) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Dummy share called.\n Text: a, Subject: b", "Dummy vibrate called.",
                                             "IOS SHARE"}));
  // An empty journal shows that neither class reached the Java bridge.
  EXPECT_TRUE(Runtime::journal().empty());
}

}  // namespace
