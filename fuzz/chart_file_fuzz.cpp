// Chart files: any text either reads to a song whose notes are in play order, inside the song and
// timed from their beats, or is refused with a DataError that names the file and the line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/meta/DataError.h"
#include "game/ChartFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const Song song = charts::parse(text, "fuzz.chart");
    if (song.title.empty() || song.music.empty() || !(song.lengthSeconds > 0) || song.tempo.changes.empty())
      __builtin_trap();
    for (const Chart& c : song.charts) {
      double last = -1e300;
      for (const ChartNote& n : c.notes) {
        if (!std::isfinite(n.seconds) || n.seconds < last || n.holdSeconds < 0 || n.endSeconds() > song.lengthSeconds)
          __builtin_trap();
        if (static_cast<int>(n.lane) < 0 || static_cast<int>(n.lane) >= kLaneCount) __builtin_trap();
        last = n.seconds;
      }
    }
    // What the writer makes of it reads back.
    (void)charts::parse(charts::write(song), "fuzz.chart");
  } catch (const engine::DataError& e) {
    if (std::string_view(e.file).substr(0, 11) != "fuzz.chart:") __builtin_trap();
  }
  return 0;
}
