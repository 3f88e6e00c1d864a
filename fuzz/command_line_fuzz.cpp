// The command line's values: any list of arguments (the input split at newlines) is either refused
// (by the option parser, or as a UsageError by the program's own checks) or gives a run whose numbers
// are finite and in range and whose --pref settings the store can write.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/headless/Options.h"
#include "engine/core/SafeFiles.h"
#include "engine/meta/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"tamble"};
  std::string cur;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == '\n') {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  args.push_back(cur);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());

  backends::RunOptions opts;
  CLI::App cli{"fuzz"};
  backends::addRunFlags(cli, opts);
  // The script must name an existing file; keep the file system out of it.
  try {
    cli.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Error&) {
    return 0;
  }
  std::vector<backends::PrefSetting> prefs;
  try {
    prefs = backends::checkCommandLine(cli, opts);
  } catch (const backends::UsageError&) {
    return 0;
  }
  for (double v : {opts.accuracy, opts.fps, opts.seconds, opts.screenshotAt})
    if (!std::isfinite(v) || v < 0 || v > backends::kMaxRunSeconds) __builtin_trap();
  if (opts.accuracy > 1 || opts.fps < 1 || opts.fps > 1000) __builtin_trap();
  if (static_cast<double>(static_cast<long>(opts.seconds * opts.fps + 0.5)) < 0) __builtin_trap();
  for (const auto& p : prefs) {
    if (p.key.empty() || !engine::isUtf8(p.key)) __builtin_trap();
    engine::Json j = engine::Json::object();
    std::visit([&](const auto& v) { j[p.key] = v; }, p.value);
    if (const float* f = std::get_if<float>(&p.value); f && !std::isfinite(*f)) __builtin_trap();
    // The store's writer must take it: this is what once aborted the program.
    (void)j.dump();
  }
  return 0;
}
