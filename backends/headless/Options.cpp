/*
 * Declares the command line flags, checks what they were given and turns KEY=VALUE texts into
 * typed preferences. The order is addRunFlags, then the parse by CLI11, then checkCommandLine,
 * which fills in the seed and returns the parsed preferences; applyPref writes one of them to the
 * store. Bad values found after the parse leave as a UsageError, so a caller can refuse the whole
 * command line before it writes a preference.
 */
#include "backends/headless/Options.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/app/PlatformPrefs.h"
#include "engine/core/SafeFiles.h"

namespace backends {
namespace {

// Keys and texts are short settings; these bounds keep a store file small.
constexpr size_t kMaxKey = 256;
// Both bounds count bytes, not characters: a letter that takes two bytes in UTF-8 counts twice.
constexpr size_t kMaxText = 4096;

std::string fmtNumber(double v) {
  // A NaN can carry a sign, which fmt would print as "-nan".
  if (std::isnan(v)) return "nan";
  return fmt::format("{}", v);  // the shortest form, as to_chars writes it (which not every C++ library has)
}

// Escapes the text because it comes from the command line and is echoed in error messages.
std::string quoted(std::string_view s) { return "'" + engine::escapeForTerminal(s) + "'"; }

void inRange(const char* flag, double v, double lo, double hi) {
  // Written so that NaN fails: every comparison with it is false.
  if (!(v >= lo && v <= hi))
    throw UsageError(std::string(flag) + " takes a number from " + fmtNumber(lo) + " to " + fmtNumber(hi) + ", got " +
                     fmtNumber(v));
}

}  // namespace

// CLI11 keeps references to the fields of opts and writes them while parsing, so opts must outlive
// the parse.
void addRunFlags(CLI::App& cli, RunOptions& opts) {
  cli.add_flag("--headless", opts.headless, "Run without a window, on the simulated clock");
  CLI::Option* autoplayFlag = cli.add_flag("--autoplay", opts.autoplay, "A bot taps the lanes");
  cli.add_option("--accuracy", opts.accuracy, "Autoplay accuracy from 0 to 1")
      ->check(CLI::Range(0.0, 1.0))
      ->needs(autoplayFlag);
  cli.add_option("--script", opts.script, "Timed inputs from a file (see the README)")->check(CLI::ExistingFile);
  cli.add_flag("--events", opts.events, "Print a JSON-lines transcript of what the game did");
  cli.add_option("--data-dir", opts.dataDir, "Folder for save files");
  // Taken as text and read strictly below: the option parser would clamp a seed past 64 bits or a
  // negative one, and its range message for --seconds printed the largest double in full.
  cli.add_option("--seed", opts.seedText, "Seed of the random generator (0 to 18446744073709551615)");
  cli.add_option("--seconds", opts.seconds, "Headless: how long to run, in simulated seconds");
  cli.add_option("--fps", opts.fps, "Headless: frames per simulated second")->check(CLI::Range(1.0, 1000.0));
  // Not checked here: whether the scene exists is known only once startWorld has read the build
  // list.
  cli.add_option("--scene", opts.scene, "Start in this scene instead of the first of the build");
  cli.add_option("--ads", opts.ads, "Simulated ad service: fill, slow or offline")
      ->check(CLI::IsMember({"fill", "slow", "offline"}));
  // Collected as raw texts; checkCommandLine parses them after the other checks.
  cli.add_option("--pref", opts.prefs, "Write a platform preference KEY=VALUE (integer, float or text)");
  CLI::Option* shot = cli.add_option("--screenshot", opts.screenshot, "Render one frame to this PNG file and exit");
  cli.add_option("--at", opts.screenshotAt, "Simulated seconds at which --screenshot is taken")->needs(shot);
  cli.add_flag("--quiet", opts.quiet, "Print no log lines");
  CLI::Option* week =
      cli.add_option("--week", opts.week, "Start straight into week N's song (1 to 6)")->check(CLI::Range(1, 6));
  // With the excludes here and on --classic, at most one of --week, --song and --classic can be
  // given.
  CLI::Option* song =
      cli.add_option("--song", opts.song, "Start straight into a song of the songs folder, by its title")
          ->excludes(week);
  cli.add_option("--difficulty", opts.difficulty,
                 "The difficulty of --week (easy, normal or hard) or of --song (its chart's name)");
  cli.add_flag("--classic", opts.classic, "Start straight into Classic's first week")->excludes(week)->excludes(song);
}

std::vector<PrefSetting> checkCommandLine(const CLI::App& cli, RunOptions& opts) {
  if (!opts.seedText.empty()) {
    const std::string& t = opts.seedText;
    uint64_t seed = 0;
    // For an unsigned target from_chars takes no minus sign, so "-1" fails; "12abc" stops at the
    // 'a' and fails the test on end; a number past 64 bits sets ec.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), seed);
    if (ec != std::errc() || end != t.data() + t.size())
      throw UsageError("--seed takes a whole number from 0 to 18446744073709551615, got '" +
                       engine::escapeForTerminal(t) + "'");
    opts.seed = seed;
  }
  // An empty folder name would silently mean the default folder.
  if (cli.count("--data-dir") > 0 && opts.dataDir.empty())
    throw UsageError("--data-dir needs a folder name; leave the flag out for the default folder");
  // Tested by whether the flag was given, because checkRunOptions lets 0 pass as the default
  // length: an explicit "--seconds 0" is refused here.
  if (cli.count("--seconds") > 0) inRange("--seconds", opts.seconds, 1e-3, kMaxRunSeconds);
  checkRunOptions(opts);
  if (!opts.difficulty.empty()) {
    if (opts.week == 0 && opts.song.empty()) throw UsageError("--difficulty needs --week or --song");
    std::string d;
    // The lower-case copy serves only the comparison, so "Hard" passes and opts.difficulty keeps
    // its spelling. The cast to unsigned char is needed because tolower is undefined for negative
    // values other than EOF.
    for (char c : opts.difficulty) d += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A song's difficulty is the name of its chart, so it is not held to the three words.
    if (opts.week > 0 && d != "easy" && d != "normal" && d != "hard")
      throw UsageError("--difficulty of a week is easy, normal or hard, not " + opts.difficulty);
  }
  std::vector<PrefSetting> prefs;
  // Each setting is parsed before the list is returned, so one bad --pref throws before the caller
  // has any to apply.
  for (const std::string& kv : opts.prefs) prefs.push_back(parsePref(kv));
  return prefs;
}

// Looks only at the numeric fields and changes nothing, so it also suits options that were not
// read from a command line.
void checkRunOptions(const RunOptions& opts) {
  inRange("--accuracy", opts.accuracy, 0, 1);
  inRange("--fps", opts.fps, 1, 1000);
  // 0 means the default length; the option parser has already refused other values <= 0.
  if (opts.seconds != 0) inRange("--seconds", opts.seconds, 1e-3, kMaxRunSeconds);
  inRange("--at", opts.screenshotAt, 0, kMaxRunSeconds);
}

PrefSetting parsePref(std::string_view kv) {
  // Splits at the first '=', so "a=b=c" has the key "a" and the value "b=c". An empty value is
  // allowed and stays a text.
  const size_t eq = kv.find('=');
  if (eq == std::string_view::npos || eq == 0) throw UsageError("--pref takes KEY=VALUE, got " + quoted(kv));
  const std::string_view key = kv.substr(0, eq), value = kv.substr(eq + 1);
  if (!engine::isUtf8(key) || !engine::isUtf8(value))
    throw UsageError("--pref " + quoted(kv) + ": keys and values must be UTF-8 text");
  if (key.size() > kMaxKey) throw UsageError("--pref: a key may have at most " + std::to_string(kMaxKey) + " bytes");
  if (value.size() > kMaxText)
    throw UsageError("--pref: a value may have at most " + std::to_string(kMaxText) + " bytes");
  // Starts out as a text; the integer and float branches below replace the value when they match.
  PrefSetting out{std::string(key), std::string(value)};

  const bool sign = !value.empty() && (value[0] == '-' || value[0] == '+');
  const std::string_view digits = value.substr(sign ? 1 : 0);
  // An optional sign and then digits only means an integer. A lone "-" leaves no digits and ends
  // up as a text.
  if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
    long long i = 0;
    // from_chars accepts a leading '-' but not a '+', so "+7" is parsed from its digits while "-7"
    // is parsed whole.
    const std::string_view parse = value[0] == '+' ? digits : value;
    auto [end, ec] = std::from_chars(parse.data(), parse.data() + parse.size(), i);
    // An integer that is too large is refused rather than stored as a float: "3000000000" fits
    // long long but not int, so it throws.
    if (ec != std::errc() || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      throw UsageError("--pref " + quoted(kv) + ": an integer preference holds -2147483648 to 2147483647");
    out.value = static_cast<int>(i);
    return out;
  }
  if (!value.empty()) {
    const std::string text(value);
    char* end = nullptr;
    errno = 0;
    // strtod takes more than plain decimals: "1e3" becomes the float 1000, and "nan" or "inf" is
    // read as a number and then refused.
    const double d = std::strtod(text.c_str(), &end);
    // Text left over after the number, as in "1.5x", makes the whole value a text.
    if (end == text.c_str() + text.size()) {
      // A number, whole: it must be one that a float holds, not NaN, infinity, or beyond its range.
      if (!std::isfinite(d)) throw UsageError("--pref " + quoted(kv) + ": a float preference must be a finite number");
      // Nonzero values below the smallest normal float are refused, so 1e-40 throws. The errno
      // test catches what underflows even a double: "1e-400" may come back as 0, which the size
      // tests let through.
      if (std::fabs(d) > std::numeric_limits<float>::max() ||
          (d != 0 && std::fabs(d) < std::numeric_limits<float>::min()) || errno == ERANGE)
        throw UsageError("--pref " + quoted(kv) + ": the number is beyond what a float preference holds");
      out.value = static_cast<float>(d);
      return out;
    }
  }
  return out;
}

void applyPref(const PrefSetting& pref) {
  // The type parsePref chose picks the setter, so "5" is stored as an integer and "5.0" as a
  // float.
  if (const int* i = std::get_if<int>(&pref.value))
    engine::PlatformPrefs::setInt(pref.key, *i);
  else if (const float* f = std::get_if<float>(&pref.value))
    engine::PlatformPrefs::setFloat(pref.key, *f);
  else
    engine::PlatformPrefs::setString(pref.key, std::get<std::string>(pref.value));
}

}  // namespace backends
