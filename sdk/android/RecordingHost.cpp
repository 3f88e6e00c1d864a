/*
 * Takes bridge calls in place of a device. Each call is stored in a single history and then
 * written to the transcript, so an intent and a vibration keep their relative order. The typed
 * readers filter that history into new vectors, and so return only what the bounded history still
 * holds.
 */
#include "sdk/android/RecordingHost.h"

#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

namespace android {

void RecordingHost::startActivity(const IntentData& intent) {
  // The vibration stays default-constructed, so read only the member that the event's kind names.
  events_.push({Event::Kind::Intent, intent, {}});
  // A share intent is logged as "share" instead of "intent", never as both.
  if (auto share = intent.share()) {
    engine::Transcript::emit("share", {{"text", share->text}, {"subject", share->subject}});
  } else {
    engine::Transcript::emit("intent", {{"action", intent.action}, {"type", intent.type}});
  }
}

void RecordingHost::vibrate(const VibrationRequest& r) {
  // Stored before the switch, so a cancel is recorded as a vibration event too.
  events_.push({Event::Kind::Vibration, {}, r});
  using K = VibrationRequest::Kind;
  switch (r.kind) {
    case K::OneShot:
      engine::Transcript::emit("vibrate", {{"ms", r.milliseconds}});
      break;
    case K::Default:
      engine::Transcript::emit("vibrate", {{"ms", r.milliseconds}, {"default", true}});
      break;
    case K::Pattern:
      engine::Transcript::emit("vibrate", {{"pattern", r.pattern}, {"repeat", r.repeat}});
      break;
    case K::Cancel:
      engine::Transcript::emit("vibrate", {{"cancel", true}});
      break;
  }
}

std::vector<IntentData> RecordingHost::intents() const {
  std::vector<IntentData> out;
  for (const Event& e : events_.items())
    if (e.kind == Event::Kind::Intent) out.push_back(e.intent);
  return out;
}

std::vector<VibrationRequest> RecordingHost::vibrations() const {
  std::vector<VibrationRequest> out;
  for (const Event& e : events_.items())
    if (e.kind == Event::Kind::Vibration) out.push_back(e.vibration);
  return out;
}

RecordingHost* RecordingHost::current() { return dynamic_cast<RecordingHost*>(&Runtime::host()); }

}  // namespace android
