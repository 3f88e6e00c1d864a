/*
 * Carries share and vibrate requests to the platform. Calls on Native pass to the AndroidNative
 * singleton, which drives Java objects through the bridge and turns a BridgeError into a logged
 * warning, so callers see no result either way. The iOS and editor versions never touch the
 * bridge.
 */
#include "Ovaro/Native/Native.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "sdk/android/Bridge.h"

namespace Ovaro {

void Native::Share(const std::string& shareText, const std::string& shareSubject) {
  AndroidNative::instance().Share(shareText, shareSubject);
}

void Native::Vibrate(int64_t duration) { AndroidNative::instance().Vibrate(duration); }

void AndroidNative::Share(const std::string& shareText, const std::string& shareSubject) {
  try {
    // The class handle supplies the constants and the static createChooser; the object on the next
    // line is the intent being filled in.
    android::JavaClass intentClass("android.content.Intent");
    android::JavaObject intent = android::JavaObject::create("android.content.Intent");
    intent.call("setAction", intentClass.getStaticString("ACTION_SEND"));
    intent.call("setType", "text/plain");
    intent.call("putExtra", intentClass.getStaticString("EXTRA_TEXT"), shareText);
    // Fetched inside the try block, like the steps before it, so a failure here is logged and
    // nothing is started.
    android::JavaObject activity = android::JavaClass(android::kPlayerClass).getStaticObject("currentActivity");
    // The subject titles the system's chooser; it is not put into the intent.
    android::JavaObject chooser = intentClass.callStaticObject("createChooser", intent, shareSubject);
    activity.call("startActivity", chooser);
  } catch (const android::BridgeError& e) {
    engine::DebugLog::warning(std::string("[Native] could not share: ") + e.what());
  }
}

void AndroidNative::Vibrate(int64_t duration) {
  try {
    // The activity is looked up afresh on each call rather than kept.
    android::JavaObject activity = android::JavaClass(android::kPlayerClass).getStaticObject("currentActivity");
    android::JavaObject vibrator = activity.callObject("getSystemService", "vibrator");
    // JLong marks the argument as a Java long, the type that the vibrator's method takes.
    vibrator.call("vibrate", android::JLong{duration});
  } catch (const android::BridgeError& e) {
    engine::DebugLog::warning(std::string("[Native] could not vibrate: ") + e.what());
  }
}

void iOSNative::Share(const std::string& /*shareText*/, const std::string& /*shareSubject*/) {
  engine::DebugLog::info("IOS SHARE");
}

void iOSNative::Vibrate(int64_t /*duration*/) {}

void EditorNative::Share(const std::string& shareText, const std::string& shareSubject) {
  engine::DebugLog::info(fmt::format("Dummy share called.\n Text: {0}, Subject: {1}", shareText, shareSubject));
}

void EditorNative::Vibrate(int64_t /*duration*/) { engine::DebugLog::info("Dummy vibrate called."); }

}  // namespace Ovaro
