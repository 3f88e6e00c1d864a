/*
 * Hands out songs for the charted play and the audio that goes with them. Week charts fill one
 * slot each on first request, and a chart that fails to read leaves its slot empty, so the next
 * call tries again. The player's song and the current track have one place each, which the next
 * one takes over.
 */
#include "game/SongLibrary.h"

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Asset.h"
#include "game/ChartFile.h"
#include "game/SongScore.h"

int SongLibrary::weeks() { return songs::kWeeks; }

const Song& SongLibrary::week(int week) {
  if (week < 0 || week >= weeks()) throw std::out_of_range(fmt::format("no week {} in the season", week));
  weeks_.resize(static_cast<size_t>(weeks()));
  std::optional<Song>& s = weeks_[static_cast<size_t>(week)];
  if (!s) {
    const std::string rel = fmt::format("charts/week{}.chart", week);
    s = charts::read(engine::Assets::resolve(rel), rel);
  }
  return *s;
}

const Song& SongLibrary::keep(Song song) {
  kept_ = std::move(song);
  return *kept_;
}

std::shared_ptr<engine::AudioClip> SongLibrary::music(const Song& song) {
  const std::string source = song.folder.empty() ? song.music : song.folder + "/" + song.music;
  // A load that throws leaves musicSource_ naming the old track with music_ already empty, so the
  // name alone does not prove a hit.
  if (source == musicSource_ && music_) return music_;
  if (!song.folder.empty()) {
    music_.reset();
    music_ =
        engine::AudioClip::loadMusic(std::filesystem::path(song.folder) / song.music, engine::AudioSystem::kSampleRate);
    musicSource_ = source;
    return music_;
  }
  const songs::Score* score = songs::scoreFor(song.music);
  if (!score) return nullptr;
  music_.reset();  // the old track goes before the new one is made
  music_ = engine::AudioClip::fromSamples(songs::render(*score), 1, songs::kSampleRate, song.music);
  musicSource_ = song.music;
  return music_;
}
