#pragma once
// Checks of the values a run is given on the command line, beyond what the option parser checks:
// numbers a run can use (never NaN, never past what its counters hold) and platform preferences the
// store can hold as given. Each failure is a UsageError that says what was wrong.
#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backends/headless/Headless.h"

namespace backends {

/// The longest run, in simulated seconds (--seconds, --at): over eleven days, and small enough that
/// its frame count is exact.
inline constexpr double kMaxRunSeconds = 1e6;

/// One --pref: an integer (32-bit), a float (finite, a float's range) or a text.
struct PrefSetting {
  std::string key;
  std::variant<int, float, std::string> value;
};

/// The program's flags, read into `opts`.
void addRunFlags(CLI::App& cli, RunOptions& opts);

/// After `cli` parsed: everything the option parser lets through but a run cannot use (NaN and
/// numbers past a run's counters, --data-dir '', preferences the store cannot hold as given) is a
/// UsageError; otherwise the --pref settings, checked before anything is written.
std::vector<PrefSetting> checkCommandLine(const CLI::App& cli, RunOptions& opts);

/// Throws UsageError when a numeric option is NaN, infinite or out of its range.
void checkRunOptions(const RunOptions& opts);

/// Parses KEY=VALUE. A value of digits is an integer, one that reads whole as a number is a float,
/// anything else a text. Throws UsageError: no '=' or an empty key, text that is not UTF-8, an
/// integer or float the store cannot hold, NaN or infinity.
PrefSetting parsePref(std::string_view kv);

/// Writes the setting to the platform preference store.
void applyPref(const PrefSetting& pref);

}  // namespace backends
