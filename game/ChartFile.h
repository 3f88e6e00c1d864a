#pragma once
// Our chart files (docs/CHARTS.md): a song's facts, its tempo map and its charts, one note a line.
// Bad data throws engine::DataError naming the file, the line and the field.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/Chart.h"

namespace charts {

/// Limits that keep a hostile file from taking the memory of a phone.
inline constexpr size_t kMaxCharts = 32;
inline constexpr size_t kMaxNotesPerChart = 50000;
inline constexpr double kMaxBeat = 100000;

/// The song in `text`; `name` is how errors call the file.
Song parse(std::string_view text, const std::string& name);
/// The song in `file` (read whole and bounded), named `name` in errors.
Song read(const std::filesystem::path& file, const std::string& name);
/// The file text of `song` (its notes' beats; times are worked out again on reading).
std::string write(const Song& song);

}  // namespace charts
