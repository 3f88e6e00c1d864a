/*
 * Reads a chart file line by line into a Song and writes one back as text. parse() checks the
 * opening line, then sends song fields to Reader::header() until the first chart line; after that,
 * other lines are notes of the current chart. The Reader keeps the line number for errors, the
 * song so far and the per-lane state that refuses overlapping notes. A refused line throws at
 * once, so no half-read song is returned. finish() must come last, because it checks the song as a
 * whole and works out the notes' times.
 */
#include "game/ChartFile.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/core/JsonFile.h"
#include "engine/core/SafeFiles.h"
#include "engine/meta/DataError.h"

namespace charts {
namespace {

// Compared with the whole trimmed first line and written back by write(), so changing it makes
// files with the present line unreadable.
constexpr std::string_view kMagic = "tamble-chart 1";
constexpr double kMaxBpm = 10000;

// Lane names must match exactly, case included, unlike difficulty names. The index is the TypeNote
// value and also indexes the Reader's per-lane arrays; -1 means no such lane.
int laneIndex(std::string_view name) {
  for (int i = 0; i < kLaneCount; ++i)
    if (name == laneName(static_cast<TypeNote>(i))) return i;
  return -1;
}

// Must list the same fields as the branches of header(). A field missing here would be read as a
// note when it stands after a chart line, instead of being refused as misplaced.
bool headerField(std::string_view key) {
  for (std::string_view k : {"title", "subtitle", "artist", "music", "banner", "length", "offset", "sample", "bpm"})
    if (key == k) return true;
  return false;
}

// The carriage return counts as a blank, so files with Windows line ends read like the others.
bool space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

/// Splits off the first word of `rest`.
std::string_view word(std::string_view& rest) {
  // `rest` is left trimmed, so it is empty exactly when the line has no more words, which noMore()
  // relies on. "4 Left hold 2" gives "4" and leaves "Left hold 2". With no word left the result is
  // empty too.
  rest = trim(rest);
  size_t end = 0;
  while (end < rest.size() && !space(rest[end])) ++end;
  std::string_view w = rest.substr(0, end);
  rest = trim(rest.substr(end));
  return w;
}

struct Reader {
  explicit Reader(const std::string& file) : name(file) {}
  // Held by reference: the string given to the constructor must outlive the Reader.
  const std::string& name;
  int line = 0;
  Song song;
  std::set<std::string> seenKeys;
  // Null until the first chart line, which is how parse() tells song fields from notes. It points
  // into song.charts, so beginChart() sets it again after each push_back, which may move the
  // elements.
  Chart* chart = nullptr;
  // Per lane of the chart being read: the beat until which a hold keeps the lane busy, and the last
  // note's beat (a tap and a hold's head may not share it).
  std::array<double, kLaneCount> busyUntil{};
  std::array<double, kLaneCount> lastBeat{};
  double chartLastBeat = 0;

  // Does not return, so code after a failed check can count on the value being good.
  [[noreturn]] void fail(const std::string& field, const std::string& message) const {
    throw engine::DataError(fmt::format("{}:{}", name, line), "", field, message);
  }

  double number(std::string_view text, const std::string& field) const {
    if (text.empty()) fail(field, "a number is missing");
    // strtod, not from_chars: the browser build's standard library has no floating-point from_chars.
    // strtod also reads forms the format does not have (leading blanks or "+", hexadecimal): refused.
    const auto bad = [&] { fail(field, fmt::format("\"{}\" is not a number", text)); };
    const auto first = static_cast<unsigned char>(text.front());
    if (first == '+' || std::isspace(first) || text.find_first_of("xX") != std::string_view::npos) bad();
    // strtod needs a terminated string and a view into the file's text has none, hence the copy.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    // `end` short of the copy's end means trailing characters: "12abc" stops at the "a". The
    // finite check refuses "inf" and "nan", which strtod accepts.
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(v)) bad();
    return v;
  }

  double beat(std::string_view text, const std::string& field) const {
    const double b = number(text, field);
    if (b < 0 || b > kMaxBeat) fail(field, fmt::format("beat {} is outside 0 to {}", text, kMaxBeat));
    return b;
  }

  void noMore(std::string_view rest, const std::string& field) const {
    if (!rest.empty()) fail(field, fmt::format("unexpected \"{}\" at the end of the line", rest));
  }

  void header(std::string_view key, std::string_view rest) {
    const std::string k(key);
    // Only bpm may repeat, since each tempo change is its own line.
    if (k != "bpm" && !seenKeys.insert(k).second) fail(k, "given twice");
    if (k == "title" || k == "subtitle" || k == "artist" || k == "music" || k == "banner") {
      if (rest.empty()) fail(k, "the text is missing");
      std::string& to = k == "title"      ? song.title
                        : k == "subtitle" ? song.subtitle
                        : k == "artist"   ? song.artist
                        : k == "music"    ? song.music
                                          : song.banner;
      to = std::string(rest);
    } else if (k == "length") {
      song.lengthSeconds = number(word(rest), k);
      if (song.lengthSeconds <= 0) fail(k, "the song's length must be more than 0 seconds");
      noMore(rest, k);
    } else if (k == "offset") {
      song.tempo.offset = number(word(rest), k);
      noMore(rest, k);
    } else if (k == "sample") {
      song.sampleStart = number(word(rest), k);
      song.sampleLength = number(word(rest), k);
      if (song.sampleStart < 0 || song.sampleLength < 0) fail(k, "the preview's start and length must not be negative");
      noMore(rest, k);
    } else if (k == "bpm") {
      const double at = beat(word(rest), "bpm beat");
      const double bpm = number(word(rest), "bpm tempo");
      noMore(rest, k);
      if (!(bpm > 0 && bpm <= kMaxBpm))
        fail("bpm tempo", fmt::format("a tempo must be above 0 and at most {}", kMaxBpm));
      std::vector<TempoChange>& changes = song.tempo.changes;
      // A first tempo at beat 0 and strictly rising beats after it give TempoMap the order its
      // walks depend on, with no empty or negative spans.
      if (changes.empty() && at != 0) fail("bpm beat", "the first tempo must be at beat 0");
      if (!changes.empty() && at <= changes.back().beat)
        fail("bpm beat",
             fmt::format("tempo changes must be in order of beat ({} follows {})", at, changes.back().beat));
      changes.push_back({at, bpm});
    } else {
      fail(k, "not a field of a chart file (title, subtitle, artist, music, banner, length, offset, sample, bpm)");
    }
  }

  void beginChart(std::string_view rest) {
    if (song.charts.size() >= kMaxCharts) fail("chart", fmt::format("more than {} charts", kMaxCharts));
    const std::string_view difficulty = word(rest);
    if (difficulty.empty()) fail("chart difficulty", "the difficulty's name is missing");
    const double meter = number(word(rest), "chart meter");
    // Checked before the cast to int below, so 3.5 is refused rather than cut to 3.
    if (meter < 1 || meter > 99 || meter != std::floor(meter))
      fail("chart meter", "a meter is a whole number, 1 to 99");
    noMore(rest, "chart");
    // Song::chart ignores case, so "hard" after "Hard" is refused; a lookup would only ever find
    // the first of them.
    if (song.chart(difficulty)) fail("chart difficulty", fmt::format("a second \"{}\" chart", difficulty));
    song.charts.push_back({std::string(difficulty), static_cast<int>(meter), {}});
    chart = &song.charts.back();
    // -1 lies below the lowest legal beat, so a first note at beat 0 passes both lane checks in
    // note().
    busyUntil.fill(-1);
    lastBeat.fill(-1);
    chartLastBeat = 0;
  }

  void note(std::string_view first, std::string_view rest) {
    if (chart->notes.size() >= kMaxNotesPerChart) fail("note", fmt::format("more than {} notes", kMaxNotesPerChart));
    ChartNote n;
    n.beat = beat(first, "beat");
    const std::string_view laneText = word(rest);
    if (laneText.empty()) fail("lane", "the lane is missing (Left, Down, Up or Right)");
    const int lane = laneIndex(laneText);
    if (lane < 0) fail("lane", fmt::format("\"{}\" is not a lane (Left, Down, Up or Right)", laneText));
    n.lane = static_cast<TypeNote>(lane);
    if (std::string_view h = word(rest); !h.empty()) {
      if (h != "hold") fail("hold", fmt::format("expected \"hold\" and its length in beats, not \"{}\"", h));
      n.holdBeats = number(word(rest), "hold");
      if (!(n.holdBeats > 0) || n.beat + n.holdBeats > kMaxBeat) fail("hold", "a hold lasts more than 0 beats");
    }
    noMore(rest, "note");
    // An equal beat is allowed here, so notes in different lanes can form a chord.
    if (n.beat < chartLastBeat)
      fail("beat", fmt::format("notes must be in order of beat ({} follows {})", n.beat, chartLastBeat));
    const auto i = static_cast<size_t>(n.lane);
    if (n.beat == lastBeat[i]) fail("lane", fmt::format("two notes in lane {} at beat {}", laneText, n.beat));
    // The beat on which a hold ends still belongs to it: after a hold at beat 4 for 2 beats, a
    // note in that lane at 6 is refused and one at 6.5 is accepted.
    if (n.beat <= busyUntil[i])
      fail("beat", fmt::format("lane {} is still held at beat {} (until beat {})", laneText, n.beat, busyUntil[i]));
    lastBeat[i] = n.beat;
    busyUntil[i] = n.isHold() ? n.beat + n.holdBeats : -1;
    chartLastBeat = n.beat;
    chart->notes.push_back(n);
  }

  void finish() {
    ++line;  // errors of the whole file point past its last line
    if (song.title.empty()) fail("title", "a chart file names its song's title");
    if (song.music.empty()) fail("music", "a chart file names its music");
    if (song.lengthSeconds <= 0) fail("length", "a chart file gives its song's length in seconds");
    if (song.tempo.changes.empty()) fail("bpm", "a chart file gives at least one tempo, at beat 0");
    song.bpmDisplay = Song::bpmText(song.tempo);
    for (Chart& c : song.charts) {
      // The times must be filled in before the range check below. With offset -0.5, a note at beat
      // 0 falls at -0.5 seconds and is refused.
      timeNotes(song.tempo, c.notes);
      for (const ChartNote& n : c.notes)
        if (n.seconds < 0 || n.endSeconds() > song.lengthSeconds)
          fail("length", fmt::format("the {} chart's note at beat {} ({:.3f} s) is outside the song's {} s",
                                     c.difficulty, n.beat, n.endSeconds(), song.lengthSeconds));
    }
  }
};

}  // namespace

Song parse(std::string_view text, const std::string& name) {
  Reader r(name);
  bool first = true;
  // `first` makes the loop run once even for an empty text, so that it fails on the missing
  // opening line.
  while (!text.empty() || first) {
    const size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++r.line;
    std::string_view rest = trim(raw);
    if (first) {
      first = false;
      if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest = trim(rest.substr(3));  // a byte-order mark
      if (rest != kMagic) r.fail("", fmt::format("a chart file begins with the line \"{}\"", kMagic));
      continue;
    }
    // Only a "#" at the start of a line makes a comment; one inside a title stays part of it.
    if (rest.empty() || rest.front() == '#') continue;
    const std::string_view key = word(rest);
    if (key == "chart") {
      r.beginChart(rest);
    } else if (r.chart) {
      if (headerField(key)) r.fail(std::string(key), "a song's fields come before its first chart");
      r.note(key, rest);
    } else if (!headerField(key) && !key.empty() &&
               ((key.front() >= '0' && key.front() <= '9') || key.front() == '.')) {
      // Caught apart because header() would otherwise report the note's beat as an unknown field.
      r.fail("", fmt::format("a note (\"{}\") before any chart has begun", key));
    } else {
      r.header(key, rest);
    }
  }
  r.finish();
  // The move is spelled out because a member of a local object is not moved implicitly on return;
  // without it the whole song would be copied.
  return std::move(r.song);
}

Song read(const std::filesystem::path& file, const std::string& name) {
  std::string text;
  // A file that cannot be read has no line to point at, so this error carries the name alone.
  if (std::error_code ec = engine::readRegularFile(file, text, engine::kMaxDataFileBytes))
    throw engine::DataError(name, "", "", "the file " + engine::describeReadError(ec, engine::kMaxDataFileBytes));
  return parse(text, name);
}

std::string write(const Song& song) {
  std::string out = fmt::format("{}\n", kMagic);
  // Empty texts are left out, since header() refuses a field without its text. Padding to nine
  // columns leaves at least one blank after the longest key, "subtitle".
  auto text = [&](std::string_view key, const std::string& value) {
    if (!value.empty()) out += fmt::format("{:<9}{}\n", key, value);
  };
  text("title", song.title);
  text("subtitle", song.subtitle);
  text("artist", song.artist);
  text("music", song.music);
  text("banner", song.banner);
  out += fmt::format("{:<9}{}\n", "length", song.lengthSeconds);
  out += fmt::format("{:<9}{}\n", "offset", song.tempo.offset);
  if (song.sampleLength > 0) out += fmt::format("{:<9}{} {}\n", "sample", song.sampleStart, song.sampleLength);
  for (const TempoChange& c : song.tempo.changes) out += fmt::format("{:<9}{} {}\n", "bpm", c.beat, c.bpm);
  for (const Chart& c : song.charts) {
    out += fmt::format("\nchart {} {}\n", c.difficulty, c.meter);
    // note() refuses beats that go backwards, so the lines go out by beat whatever order the song
    // holds. A copy is sorted because the song is const.
    std::vector<ChartNote> notes = c.notes;
    std::stable_sort(notes.begin(), notes.end(), [](const ChartNote& a, const ChartNote& b) {
      if (a.beat != b.beat) return a.beat < b.beat;
      return static_cast<int>(a.lane) < static_cast<int>(b.lane);
    });
    for (const ChartNote& n : notes) {
      // fmt writes the shortest digits that read back as the same double, so beats survive a round
      // trip unchanged.
      out += fmt::format("{} {}", n.beat, laneName(n.lane));
      if (n.isHold()) out += fmt::format(" hold {}", n.holdBeats);
      out += '\n';
    }
  }
  return out;
}

}  // namespace charts
