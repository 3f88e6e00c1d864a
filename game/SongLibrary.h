#pragma once
// The weeks' songs for the charted play: each week's chart file (assets/charts/weekN.chart) read on
// first use, and the track of the song about to be played rendered from its score and kept until
// another song's is asked for (one track in memory at a time: about 20 MB for two minutes).
// A player's own song (from the songs folder) is kept here while it plays, its music decoded from
// its file. One per world, so a new world reads afresh.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "game/Chart.h"

class SongLibrary : public engine::Service {
 public:
  explicit SongLibrary(engine::World& world) { (void)world; }
  static SongLibrary& current() { return engine::World::current().service<SongLibrary>(); }

  /// How many weeks the season has.
  [[nodiscard]] static int weeks();
  /// Week `week`'s song (0-based). Throws engine::DataError for a chart file that cannot be used.
  const Song& week(int week);
  /// Keeps a player's song for the play (it replaces the one kept before) and returns it.
  const Song& keep(Song song);
  /// The song kept for the play, or none.
  [[nodiscard]] const Song* kept() const { return kept_ ? &*kept_ : nullptr; }
  /// The track of `song`: rendered from its score ("score:NAME"), decoded from its music file (a
  /// player's song), or none for a source this library cannot play. The last one is kept, so asking
  /// again costs nothing. Throws std::runtime_error naming a music file that cannot be decoded.
  std::shared_ptr<engine::AudioClip> music(const Song& song);

 private:
  std::vector<std::optional<Song>> weeks_;
  std::optional<Song> kept_;
  std::string musicSource_;
  std::shared_ptr<engine::AudioClip> music_;
};
