#include "Ovaro/Native/Vibration.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

bool Vibration::isAndroid() {
  // The simulated bridge stands in for the phone on our own platforms (in a browser its host is the
  // browser's vibrator).
  const std::string& p = engine::Application::platform();
  return p == "android" || p == "headless" || p == "desktop" || p == "web";
}

void Vibration::warn(const char* what, const char* error) {
  if (warned_) return;
  warned_ = true;
  engine::DebugLog::warning(std::string("[Vibration] could not ") + what + ": " + error +
                            " (further failures are not logged)");
}

void Vibration::resolve() {
  if (resolved_) return;
  // A handle that could not be had is looked for again next time: the activity may come later.
  playerClass.emplace(android::kPlayerClass);
  currentActivity = playerClass->getStaticObject("currentActivity");
  vibrator = currentActivity.callObject("getSystemService", "vibrator");
  if (vibrator.isNull()) throw android::BridgeError("the activity has no \"vibrator\" service");
  resolved_ = true;
}

template <class Call>
void Vibration::attempt(const char* what, Call&& call) {
  if (!isAndroid()) return;
  try {
    resolve();
    call();
  } catch (const android::BridgeError& e) {
    warn(what, e.what());
  }
}

void Vibration::Vibrate(int64_t milliseconds) {
  attempt("vibrate", [&] { vibrator.call("vibrate", android::JLong{milliseconds}); });
}

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
  attempt("vibrate", [&] { vibrator.call("vibrate", android::JLongArray(pattern), android::JInt{repeat}); });
}

void Vibration::Vibrate() {
  attempt("vibrate", [&] { vibrator.call("vibrate"); });
}

void Vibration::Cancel() {
  attempt("cancel the vibration", [&] { vibrator.call("cancel"); });
}

bool Vibration::HasVibrator() { return true; }

void Vibration::resetForTests() {
  playerClass.reset();
  currentActivity = {};
  vibrator = {};
  resolved_ = false;
  warned_ = false;
}
const engine::ProcessReset kResetForTests{&Vibration::resetForTests};
