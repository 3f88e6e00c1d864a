// Simfiles: any bytes, read as .sm and as .ssc, either give a song whose every chart has notes in
// play order at finite times with holds that end after they begin, or throw SimfileError.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/Simfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (simfile::Format format : {simfile::Format::Sm, simfile::Format::Ssc}) {
    try {
      const simfile::Import in = simfile::parse(text, format, "fuzz.sm");
      if (in.song.charts.empty() || in.song.charts.size() > simfile::kMaxCharts) __builtin_trap();
      for (const Chart& c : in.song.charts) {
        if (c.notes.empty() || c.notes.size() > simfile::kMaxNotesPerChart || c.meter < 1) __builtin_trap();
        for (size_t i = 0; i < c.notes.size(); ++i) {
          const ChartNote& n = c.notes[i];
          if (!std::isfinite(n.seconds) || !std::isfinite(n.holdSeconds) || n.holdSeconds < 0 || n.holdBeats < 0)
            __builtin_trap();
          if (static_cast<int>(n.lane) < 0 || static_cast<int>(n.lane) >= kLaneCount) __builtin_trap();
          if (i > 0 && n.seconds < c.notes[i - 1].seconds) __builtin_trap();
        }
      }
    } catch (const simfile::SimfileError&) {
    }
  }
  return 0;
}
