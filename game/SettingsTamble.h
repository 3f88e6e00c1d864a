#pragma once
// The player's game settings, saved by the save-on-exit hub in "(SettingsTamble).ea" beside the
// sound switches. Read them through SettingsTamble::instance(); a file without a member keeps its
// default, so members can be added later without losing a player's file.
#include "Ovaro/File/Serializable.h"
#include "engine/meta/Meta.h"

class SettingsTamble : public Ovaro::Serializable<SettingsTamble> {
 public:
  /// The widest offset the game applies either way: beyond it the calibration was a mistake.
  static constexpr int kMaxAudioOffsetMs = 400;

  /// Milliseconds by which the music is heard late on this device (a wireless headset, a slow
  /// phone): the game plays the music that much earlier against the notes. Negative when the music
  /// is heard early. Set by the tap-along calibration or by hand; 0 by default.
  int audioOffsetMs = 0;

  /// Whether a pass vibrates the phone; when off, no vibration request reaches the platform. The
  /// switch saves the record the moment it changes, since a phone may kill the app before it quits.
  bool vibration = true;

  /// The scroll speed of the charted play: milliseconds a note is in sight before it reaches its
  /// button (the hit windows in milliseconds stay the same at every speed).
  static constexpr int kMinNoteMs = 500, kMaxNoteMs = 1600, kNoteMsStep = 100;
  int noteMs = 800;

  /// The scroll speed as the play applies it, in seconds, within its bounds.
  [[nodiscard]] double noteSeconds() const;
  /// Stores `ms`, brought within the bounds.
  void setNoteMs(int ms);

  /// The offset as the game applies it, in seconds, within ±kMaxAudioOffsetMs.
  [[nodiscard]] double audioOffsetSeconds() const;
  /// Stores `ms`, brought within ±kMaxAudioOffsetMs.
  void setAudioOffsetMs(int ms);

  static void describe(engine::meta::TypeBuilder<SettingsTamble>& t);
};
