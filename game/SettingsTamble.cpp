/*
 * Keeps the offset and scroll speed within their bounds, both when stored and when read.
 */
#include "game/SettingsTamble.h"

#include <algorithm>

#include "engine/codec/Describe.h"

double SettingsTamble::audioOffsetSeconds() const {
  // Clamped again on reading, because the public field can be filled without the setter, as by a
  // loaded file. Dividing by 1000.0 keeps the fraction: 30 ms gives 0.03.
  return std::clamp(audioOffsetMs, -kMaxAudioOffsetMs, kMaxAudioOffsetMs) / 1000.0;
}

void SettingsTamble::setAudioOffsetMs(int ms) { audioOffsetMs = std::clamp(ms, -kMaxAudioOffsetMs, kMaxAudioOffsetMs); }

double SettingsTamble::noteSeconds() const { return std::clamp(noteMs, kMinNoteMs, kMaxNoteMs) / 1000.0; }

void SettingsTamble::setNoteMs(int ms) { noteMs = std::clamp(ms, kMinNoteMs, kMaxNoteMs); }

void SettingsTamble::describe(engine::meta::TypeBuilder<SettingsTamble>& t) {
  t.field("audioOffsetMs", &SettingsTamble::audioOffsetMs)
      .field("vibration", &SettingsTamble::vibration, engine::meta::kAddedLater)
      .field("noteMs", &SettingsTamble::noteMs, engine::meta::kAddedLater);
}
