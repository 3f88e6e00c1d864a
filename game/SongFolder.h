#pragma once
// The player's songs folder: one folder per song (a .ssc or .sm file with its music beside it),
// and folders of song folders as packs:
//   Songs/My Song/my song.sm, my song.ogg
//   Songs/A Pack/Another Song/another.ssc, another.mp3
// Each simfile is read and its music's start checked; a song that cannot be played is left out
// with one line that names its file and says why, and the rest of the library loads.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/Simfile.h"

namespace songs {

/// More than any player's library: a folder with more is read this far.
inline constexpr size_t kMaxSongs = 20000;
/// How much of a music file is read to check that it plays.
inline constexpr size_t kProbeBytes = size_t{64} << 10;

struct FoundSong {
  simfile::Import import;  // the song: its folder is the song folder, its music a file in it
  std::string pack;        // the pack folder's name; empty for a song directly in the songs folder
  std::string file;        // the simfile, relative to the songs folder (as lines name it)
};

struct RefusedSong {
  std::string file;  // relative to the songs folder, with ":line" when the line is known
  std::string reason;
  [[nodiscard]] std::string line() const { return file + ": " + reason; }
};

struct Library {
  std::filesystem::path folder;
  std::vector<FoundSong> songs;  // by pack, then by folder name
  std::vector<RefusedSong> refused;

  /// The song of that title (compared without case), in the pack order; null when none has it.
  [[nodiscard]] const FoundSong* find(std::string_view title) const;
};

/// "Songs" in the data folder.
std::filesystem::path defaultFolder();

/// Every song under `folder` (none when it does not exist).
Library scan(const std::filesystem::path& folder);

/// Transcript lines for what was found: one "song" line a song (its charts, what was skipped or
/// left out), one "song refused" line a refusal, then "songs" with the totals. Each refusal is also
/// a warning in the debug log.
void report(const Library& library);

}  // namespace songs
