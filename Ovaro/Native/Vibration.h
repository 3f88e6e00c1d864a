#pragma once
// Direct access to the Android vibrator service. The three bridge handles are resolved at the first
// use and kept. A vibration that cannot be made (no activity, no vibrator) is never an error for
// the caller: the first failure logs one warning, later ones are quiet, and a lane hit goes on.
#include <cstdint>
#include <optional>
#include <vector>

#include "sdk/android/Bridge.h"

class Vibration {
 public:
  Vibration() = delete;

  static inline std::optional<android::JavaClass> playerClass;
  static inline android::JavaObject currentActivity;
  static inline android::JavaObject vibrator;

  /// Vibrates once for `milliseconds`.
  static void Vibrate(int64_t milliseconds);
  /// Off and on times in milliseconds; `repeat` is the index to repeat from, -1 for once.
  static void Vibrate(const std::vector<int64_t>& pattern, int32_t repeat);
  /// The vibrator's own default buzz.
  static void Vibrate();
  static void Cancel();
  /// True: the platform is not asked.
  static bool HasVibrator();

  /// Forgets the handles and the warning, as in a fresh process.
  static void resetForTests();

 private:
  static bool isAndroid();
  /// Resolves the handles if that has not succeeded yet; throws BridgeError when they cannot be had.
  static void resolve();
  template <class Call>
  static void attempt(const char* what, Call&& call);
  static void warn(const char* what, const char* error);

  static inline bool resolved_ = false;
  static inline bool warned_ = false;
};
