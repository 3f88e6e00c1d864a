#pragma once
// Players' own songs in the StepMania formats, .sm and .ssc, read into the song model. Only
// four-lane charts (dance-single) are kept; the rest are listed as skipped. Each note's time is
// worked out here from the file's timing data (tempo changes, stops, delays, warps, fakes, a
// chart's own timing), so the play never sees them. The files come from anywhere: what cannot be
// used throws SimfileError with the file, the line and the reason.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/Chart.h"

namespace simfile {

/// Limits that keep a hostile file from taking the memory of a phone.
inline constexpr size_t kMaxFileBytes = size_t{4} << 20;
inline constexpr size_t kMaxCharts = 64;
inline constexpr size_t kMaxNotesPerChart = 50000;
inline constexpr double kMaxBeat = 100000;
inline constexpr size_t kMaxTimingEntries = 10000;

class SimfileError : public std::runtime_error {
 public:
  SimfileError(std::string file, int line, std::string reason);
  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] int line() const { return line_; }  // 0 when the reason is the whole file's
  [[nodiscard]] const std::string& reason() const { return reason_; }

 private:
  std::string file_, reason_;
  int line_;
};

/// What a simfile held besides the notes that are played.
struct LeftOut {
  int mines = 0;
  int lifts = 0;
  int fakes = 0;   // fake notes, and notes in the timing's fake stretches
  int warped = 0;  // notes a warp skips over
  int other = 0;   // keysound-only notes, and taps that a hold in their lane covers
  int rolls = 0;   // roll heads, played as holds (kept, but counted)

  [[nodiscard]] int total() const { return mines + lifts + fakes + warped + other; }
};

/// One chart not kept, and why: "dance-double Hard", "not four lanes".
struct SkippedChart {
  std::string chart;
  int line = 0;
  std::string reason;
};

struct Import {
  Song song;
  LeftOut leftOut;
  std::vector<SkippedChart> skipped;
};

enum class Format { Sm, Ssc };

/// The simfile in `text`, named `name` in errors. Throws SimfileError when the file has no timing to
/// play by or no four-lane chart that can be played.
Import parse(std::string_view text, Format format, const std::string& name);
/// The simfile at `file` (its extension picks the format), read whole and bounded; `name` is how
/// errors call it.
Import read(const std::filesystem::path& file, const std::string& name);

}  // namespace simfile
