#include "game/Simfile.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "engine/core/SafeFiles.h"

namespace simfile {

SimfileError::SimfileError(std::string file, int line, std::string reason)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, reason) : fmt::format("{}: {}", file, reason)),
      file_(std::move(file)),
      reason_(std::move(reason)),
      line_(line) {}

namespace {

// ---- the tag layer: #NAME:value:value; ------------------------------------------------------------

struct Param {
  std::string text;
  int line = 0;  // where the text begins
};

struct Tag {
  std::string name;  // upper case
  int line = 0;
  std::vector<Param> params;  // after the name
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

/// The tags of a file as the format's own reader splits them: comments (// to the end of the line)
/// go, a backslash takes the next character as it is, ':' parts a value, ';' ends it, and a '#'
/// that begins a line ends a value whose ';' was left out (as real files often do).
std::vector<Tag> tags(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  std::vector<Tag> out;
  int line = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c != '#') {
      ++i;
      continue;
    }
    // A tag: its name runs to the first ':' (or its end).
    Tag tag;
    tag.line = line;
    ++i;
    std::string current;
    int currentLine = line;
    bool inName = true;
    bool lineStart = false;  // only blanks since the last newline
    auto finishPart = [&] {
      if (inName) {
        for (char& ch : current) ch = upper(ch);
        tag.name = std::string(trim(current));
        inName = false;
      } else {
        tag.params.push_back({std::move(current), currentLine});
      }
      current.clear();
    };
    while (i < n) {
      const char d = text[i];
      if (d == '\\' && i + 1 < n) {
        if (text[i + 1] == '\n') ++line;
        current += text[i + 1];
        i += 2;
        lineStart = false;
        continue;
      }
      if (d == '/' && i + 1 < n && text[i + 1] == '/') {
        while (i < n && text[i] != '\n') ++i;
        continue;
      }
      if (d == '#' && lineStart) break;  // the next tag: this one's ';' is missing
      if (d == ':') {
        finishPart();
        currentLine = line;
        ++i;
        lineStart = false;
        continue;
      }
      if (d == ';') {
        ++i;
        break;
      }
      if (d == '\n') {
        ++line;
        lineStart = true;
      } else if (!blank(d)) {
        lineStart = false;
      }
      current += d;
      ++i;
    }
    finishPart();
    out.push_back(std::move(tag));
  }
  return out;
}

/// The tag's value: its parts joined again (a title like "Re:Start" whose ':' was not escaped).
std::string joined(const Tag& t) {
  std::string s;
  for (size_t k = 0; k < t.params.size(); ++k) {
    if (k) s += ':';
    s += t.params[k].text;
  }
  return std::string(trim(s));
}

std::optional<double> number(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// ---- timing ----------------------------------------------------------------------------------------

struct BeatValue {
  double beat = 0;
  double value = 0;
};

struct Timing {
  double offset = 0;  // the file's OFFSET: beat 0 is -offset seconds into the music
  std::vector<BeatValue> bpms, stops, delays, warps, fakes;
};

/// Where beats pass without time: warps as the file gives them, and the stretches that negative
/// tempos and negative stops of older files skip, merged.
struct Span {
  double from = 0, to = 0;
};

class Clock {
 public:
  Clock(const Timing& t, const std::string& name, int line)
      : offset_(t.offset), stops_(t.stops), delays_(t.delays), fakes_(t.fakes) {
    if (t.bpms.empty()) throw SimfileError(name, line, "no tempo (BPMS) to time the notes by");
    for (const BeatValue& b : t.bpms)
      if (b.value == 0) throw SimfileError(name, line, fmt::format("a tempo of 0 at beat {}", b.beat));
    // The first tempo holds from the start, whatever beat it names.
    segments_ = t.bpms;
    segments_.front().beat = 0;
    std::vector<Span> spans;
    for (const BeatValue& w : t.warps)
      if (w.value > 0) spans.push_back({w.beat, w.beat + w.value});
    // A run of negative tempos takes the time back that it spends; the beats until the time is
    // made up again at the tempo that follows are skipped.
    for (size_t k = 0; k < segments_.size(); ++k) {
      if (segments_[k].value > 0) continue;
      const double from = segments_[k].beat;
      double debt = 0;
      size_t j = k;
      for (; j < segments_.size() && segments_[j].value < 0; ++j) {
        const double end = j + 1 < segments_.size() ? segments_[j + 1].beat : kMaxBeat;
        debt += (end - segments_[j].beat) * 60.0 / -segments_[j].value;
      }
      if (j == segments_.size()) {
        spans.push_back({from, kMaxBeat});
        break;
      }
      spans.push_back({from, beatAfter(segments_[j].beat, debt)});
      k = j;
    }
    for (const BeatValue& s : t.stops)
      if (s.value < 0) spans.push_back({s.beat, beatAfter(s.beat, -s.value)});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    for (const Span& s : spans) {
      if (!warps_.empty() && s.from <= warps_.back().to)
        warps_.back().to = std::max(warps_.back().to, s.to);
      else
        warps_.push_back(s);
    }
    std::erase_if(stops_, [](const BeatValue& s) { return s.value <= 0; });
    std::erase_if(delays_, [](const BeatValue& d) { return d.value <= 0; });
  }

  /// Seconds into the music at which a note on `beat` is to be hit: beats pass at their tempo
  /// except inside warps; stops before the beat and delays at or before it add their pause (a stop
  /// on the note's beat begins as the note is hit, a delay on it ends then).
  [[nodiscard]] double secondsAt(double beat) const {
    double t = -offset_;
    for (size_t k = 0; k < segments_.size(); ++k) {
      const double from = segments_[k].beat;
      if (from >= beat) break;
      const double to = std::min(beat, k + 1 < segments_.size() ? segments_[k + 1].beat : beat);
      if (to > from) t += (to - from - warpedBetween(from, to)) * 60.0 / std::abs(segments_[k].value);
    }
    for (const BeatValue& s : stops_)
      if (s.beat < beat) t += s.value;
    for (const BeatValue& d : delays_)
      if (d.beat <= beat) t += d.value;
    return t;
  }

  /// Whether a note on `beat` is skipped by a warp. A stop or delay on the very beat keeps it, so a
  /// chart may pause, warp on, and pause again.
  [[nodiscard]] bool warped(double beat) const {
    for (const Span& w : warps_)
      if (w.from <= beat && beat < w.to) {
        auto on = [beat](const BeatValue& e) { return e.beat == beat; };
        return std::none_of(stops_.begin(), stops_.end(), on) && std::none_of(delays_.begin(), delays_.end(), on);
      }
    return false;
  }

  /// Whether a note on `beat` lies in one of the timing's fake stretches (seen, never hit).
  [[nodiscard]] bool fake(double beat) const {
    return std::any_of(fakes_.begin(), fakes_.end(),
                       [beat](const BeatValue& f) { return f.beat <= beat && beat < f.beat + f.value; });
  }

  /// The tempo map for the song model: the positive tempos, beat 0 at its place in the music.
  [[nodiscard]] TempoMap tempoMap() const {
    TempoMap m;
    m.offset = -offset_;
    for (const BeatValue& b : segments_)
      if (b.value > 0) m.changes.push_back({m.changes.empty() ? 0.0 : b.beat, b.value});
    if (m.changes.empty()) m.changes.push_back({0, std::abs(segments_.front().value)});
    return m;
  }

 private:
  [[nodiscard]] double warpedBetween(double from, double to) const {
    double w = 0;
    for (const Span& s : warps_) w += std::max(0.0, std::min(to, s.to) - std::max(from, s.from));
    return w;
  }

  /// The beat `seconds` of forward tempo after `beat` (negative tempos are not forward).
  [[nodiscard]] double beatAfter(double beat, double seconds) const {
    for (size_t k = 0; k < segments_.size(); ++k) {
      const double end = k + 1 < segments_.size() ? segments_[k + 1].beat : kMaxBeat;
      if (end <= beat || segments_[k].value < 0) continue;
      const double from = std::max(beat, segments_[k].beat);
      const double span = (end - from) * 60.0 / segments_[k].value;
      if (seconds <= span) return from + seconds * segments_[k].value / 60.0;
      seconds -= span;
    }
    return kMaxBeat;
  }

  double offset_;
  std::vector<BeatValue> segments_;  // tempos, sorted, the first from beat 0
  std::vector<BeatValue> stops_, delays_, fakes_;
  std::vector<Span> warps_;
};

// ---- the file --------------------------------------------------------------------------------------

constexpr int kColumns = 4;
// The file's columns are Left, Down, Up, Right.
constexpr std::array<TypeNote, kColumns> kLanes = {TypeNote::Left, TypeNote::Down, TypeNote::Up, TypeNote::Right};

std::string difficultyName(std::string_view given, std::string_view description) {
  std::string d;
  for (char c : trim(given)) d += lower(c);
  // The names of older files, as the format's own reader maps them.
  if (d == "beginner") return "Beginner";
  if (d == "easy" || d == "basic" || d == "light") return "Easy";
  if (d == "medium" || d == "another" || d == "trick" || d == "standard" || d == "difficult") return "Medium";
  if (d == "hard" || d == "ssr" || d == "maniac" || d == "heavy") return "Hard";
  if (d == "challenge" || d == "smaniac" || d == "expert" || d == "oni") return "Challenge";
  if (d == "edit" || d.empty()) {
    // An edit is known by its description.
    const std::string_view desc = trim(description);
    return desc.empty() ? "Edit" : fmt::format("Edit: {}", desc);
  }
  return std::string(trim(given));
}

struct ChartSource {
  std::string stepsType, description, difficulty;
  std::string meter;
  Param notes;
  int line = 0;
  std::map<std::string, const Tag*> timing;  // .ssc: the chart's own timing tags
};

class Reader {
 public:
  Reader(Format format, const std::string& name) : format_(format), name_(name) {}

  Import read(std::string_view text) {
    std::vector<Tag> all = tags(text);
    std::map<std::string, const Tag*> song;  // the last of each name wins
    std::vector<ChartSource> charts;
    ChartSource* open = nullptr;  // .ssc: the chart whose tags are being read
    for (const Tag& t : all) {
      if (format_ == Format::Ssc && t.name == "NOTEDATA") {
        if (charts.size() >= kMaxCharts) fail(t.line, fmt::format("more than {} charts", kMaxCharts));
        charts.push_back({});
        open = &charts.back();
        open->line = t.line;
        continue;
      }
      if (open) {
        chartTag(*open, t);
        if (t.name == "NOTES" || t.name == "NOTES2") open = nullptr;  // what follows is the song's again
        continue;
      }
      if (format_ == Format::Sm && t.name == "NOTES") {
        if (charts.size() >= kMaxCharts) fail(t.line, fmt::format("more than {} charts", kMaxCharts));
        charts.push_back(smChart(t));
        continue;
      }
      song[t.name] = &t;
    }

    auto text_ = [&](const char* key) { return song.count(key) ? joined(*song.at(key)) : std::string(); };
    Import out;
    Song& s = out.song;
    s.title = text_("TITLE");
    s.subtitle = text_("SUBTITLE");
    s.artist = text_("ARTIST");
    s.music = text_("MUSIC");
    s.banner = text_("BANNER");
    if (auto v = number(text_("SAMPLESTART")); v && *v >= 0) s.sampleStart = *v;
    s.sampleLength = 12;  // the format's own default
    if (auto v = number(text_("SAMPLELENGTH")); v && *v > 0) s.sampleLength = *v;

    if (charts.empty()) fail(0, "no charts");
    Timing songTiming;
    const int timingLine = song.count("BPMS") ? song.at("BPMS")->line : 0;
    readTiming(songTiming, song);
    const Clock songClock(songTiming, name_, timingLine);
    s.tempo = songClock.tempoMap();
    const std::string display = text_("DISPLAYBPM");
    s.bpmDisplay = display.empty() || display == "*" ? Song::bpmText(s.tempo) : displayBpm(display, s.tempo);

    for (ChartSource& c : charts) {
      std::string st;
      for (char ch : trim(c.stepsType)) st += lower(ch);
      std::string difficulty = difficultyName(c.difficulty, c.description);
      const std::string label = fmt::format("{} {}", st.empty() ? "(no steps type)" : st, difficulty);
      if (st != "dance-single") {
        out.skipped.push_back({label, c.line, "not a four-lane chart"});
        continue;
      }
      try {
        // A chart of its own timing starts from the song's offset and tempos, and only its own
        // pauses, warps and fakes.
        std::optional<Clock> own;
        if (!c.timing.empty()) {
          Timing t;
          t.offset = songTiming.offset;
          readTiming(t, c.timing);
          if (t.bpms.empty()) t.bpms = songTiming.bpms;
          own.emplace(t, name_, c.line);
        }
        Chart chart = notes(c, own ? *own : songClock, out.leftOut);
        chart.difficulty = difficulty;
        chart.meter = std::max(1, static_cast<int>(std::clamp(number(c.meter).value_or(1), 1.0, 1000.0)));
        if (chart.notes.empty()) {
          out.skipped.push_back({label, c.line, "no notes to play"});
          continue;
        }
        auto named = [&s](const std::string& d) {
          return std::find_if(s.charts.begin(), s.charts.end(), [&d](const Chart& k) { return k.difficulty == d; });
        };
        // Edits are each their own; of the other difficulties a song has one.
        if (chart.difficulty.rfind("Edit", 0) == 0)
          for (int k = 2; named(chart.difficulty) != s.charts.end(); ++k)
            chart.difficulty = fmt::format("{} {}", difficulty, k);
        auto same = named(chart.difficulty);
        if (same != s.charts.end()) {
          out.skipped.push_back({label, c.line, "another chart of this difficulty follows it"});
          *same = std::move(chart);  // the last wins, as for every other tag
        } else {
          s.charts.push_back(std::move(chart));
        }
      } catch (const SimfileError& e) {
        out.skipped.push_back({label, e.line(), e.reason()});
      }
    }
    if (s.charts.empty()) {
      std::string why = charts.empty() ? "no charts" : "no dance-single chart that can be played";
      if (!out.skipped.empty() && out.skipped.size() == 1 && out.skipped[0].chart.rfind("dance-single", 0) == 0)
        throw SimfileError(name_, out.skipped[0].line, out.skipped[0].reason);
      fail(0, why);
    }
    double end = 0;
    for (const Chart& c : s.charts)
      for (const ChartNote& n : c.notes) end = std::max(end, n.endSeconds());
    s.lengthSeconds = end;
    return out;
  }

 private:
  [[noreturn]] void fail(int line, const std::string& reason) const { throw SimfileError(name_, line, reason); }

  ChartSource smChart(const Tag& t) const {
    // #NOTES:type:description:difficulty:meter:radar:notes;
    if (t.params.size() < 6) fail(t.line, fmt::format("a chart has {} of its 6 fields", t.params.size()));
    ChartSource c;
    c.line = t.line;
    c.stepsType = t.params[0].text;
    c.description = t.params[1].text;
    c.difficulty = t.params[2].text;
    c.meter = t.params[3].text;
    c.notes = t.params[5];
    return c;
  }

  static void chartTag(ChartSource& c, const Tag& t) {
    const std::string value = joined(t);
    if (t.name == "STEPSTYPE")
      c.stepsType = value;
    else if (t.name == "DESCRIPTION")
      c.description = value;
    else if (t.name == "DIFFICULTY")
      c.difficulty = value;
    else if (t.name == "METER")
      c.meter = value;
    else if (t.name == "NOTES" || t.name == "NOTES2")
      c.notes = t.params.empty() ? Param{"", t.line} : t.params[0];
    else if (t.name == "OFFSET" || t.name == "BPMS" || t.name == "STOPS" || t.name == "FREEZES" || t.name == "DELAYS" ||
             t.name == "WARPS" || t.name == "FAKES")
      c.timing[t.name] = &t;  // the chart times its notes by its own
  }

  /// The timing tags among `tags` into `t` (what they leave out stays as it was).
  void readTiming(Timing& t, const std::map<std::string, const Tag*>& tags) const {
    if (auto it = tags.find("OFFSET"); it != tags.end()) {
      const std::string v = joined(*it->second);
      if (!v.empty()) {
        const auto o = number(v);
        if (!o) fail(it->second->line, fmt::format("OFFSET \"{}\" is not a number", v));
        t.offset = *o;
      }
    }
    list(tags, "BPMS", t.bpms, true);
    list(tags, "STOPS", t.stops, false);
    if (t.stops.empty()) list(tags, "FREEZES", t.stops, false);  // the older name
    list(tags, "DELAYS", t.delays, false);
    list(tags, "WARPS", t.warps, false);
    list(tags, "FAKES", t.fakes, false);
  }

  /// "beat=value,beat=value": sorted by beat, a later entry on the same beat replacing an earlier.
  void list(const std::map<std::string, const Tag*>& tags, const char* key, std::vector<BeatValue>& out,
            bool tempo) const {
    auto it = tags.find(key);
    if (it == tags.end()) return;
    const Tag& t = *it->second;
    out.clear();
    const std::string value = joined(t);
    std::string_view rest = value;
    int line = t.params.empty() ? t.line : t.params[0].line;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string_view entry = rest.substr(0, comma);
      line += static_cast<int>(std::count(entry.begin(), entry.end(), '\n'));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      if (trim(entry).empty()) continue;  // "0=120," with its comma left over
      const size_t eq = entry.find('=');
      const auto beat = number(entry.substr(0, eq));
      const auto v = eq == std::string_view::npos ? std::nullopt : number(entry.substr(eq + 1));
      if (!beat || !v) fail(line, fmt::format("{}: \"{}\" is not beat=value", key, trim(entry)));
      if (*beat < 0 && !tempo) continue;  // before the first beat: nothing is there to pause
      if (*beat > kMaxBeat) fail(line, fmt::format("{}: beat {} is past {}", key, *beat, kMaxBeat));
      if (std::abs(*v) > 1e6) fail(line, fmt::format("{}: {} is out of range", key, *v));
      if (out.size() >= kMaxTimingEntries) fail(line, fmt::format("{}: more than {} entries", key, kMaxTimingEntries));
      out.push_back({std::max(*beat, 0.0), *v});
    }
    std::stable_sort(out.begin(), out.end(), [](const BeatValue& a, const BeatValue& b) { return a.beat < b.beat; });
    std::vector<BeatValue> unique;
    for (const BeatValue& b : out) {
      if (!unique.empty() && unique.back().beat == b.beat)
        unique.back() = b;
      else
        unique.push_back(b);
    }
    out = std::move(unique);
  }

  static std::string displayBpm(std::string_view display, const TempoMap& tempo) {
    // "150" or "120:180" (a range).
    const size_t colon = display.find(':');
    const auto lo = number(display.substr(0, colon));
    const auto hi = colon == std::string_view::npos ? lo : number(display.substr(colon + 1));
    if (!lo || !hi || *lo <= 0 || *hi <= 0) return Song::bpmText(tempo);
    const auto text = [](double v) { return fmt::format("{:g}", std::round(v * 100) / 100); };
    return *lo == *hi ? text(*lo) : fmt::format("{}-{}", text(std::min(*lo, *hi)), text(std::max(*lo, *hi)));
  }

  /// The chart's notes: measures parted by ',', each of any number of rows, one character a column.
  Chart notes(const ChartSource& c, const Clock& clock, LeftOut& left) const {
    Chart chart;
    struct Open {
      size_t note = 0;
      bool open = false;
    };
    std::array<Open, kColumns> holds{};
    std::array<std::vector<size_t>, kColumns> tapsSinceHead;  // taps a hold's body would cover
    std::vector<bool> dropped;
    std::vector<ChartNote> notes;

    const std::string& text = c.notes.text;
    int line = c.notes.line;
    size_t pos = 0;
    int measure = 0;
    while (pos <= text.size()) {
      size_t end = text.find(',', pos);
      if (end == std::string::npos) end = text.size();
      // The measure's rows, with their lines for errors.
      struct Row {
        std::string cells;
        int line;
      };
      std::vector<Row> rows;
      int rowLine = line;
      size_t a = pos;
      while (a < end) {
        size_t b = text.find('\n', a);
        if (b == std::string::npos || b > end) b = end;
        std::string cells;
        // Keysound numbers "[3]" and attacks "{...}" after a note belong to it; they are not columns.
        for (size_t k = a; k < b; ++k) {
          const char ch = text[k];
          if (ch == '[' || ch == '{') {
            const char close = ch == '[' ? ']' : '}';
            while (k < b && text[k] != close) ++k;
            continue;
          }
          if (!blank(ch)) cells += ch;
        }
        if (!cells.empty()) rows.push_back({std::move(cells), rowLine});
        if (b < end) ++rowLine;
        a = b + 1;
      }
      line += static_cast<int>(
          std::count(text.begin() + static_cast<long>(pos), text.begin() + static_cast<long>(end), '\n'));
      for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (row.cells.size() != kColumns)
          fail(row.line, fmt::format("a row of {} columns in a four-lane chart (\"{}\")", row.cells.size(),
                                     row.cells.substr(0, 16)));
        const double beat = 4.0 * measure + 4.0 * static_cast<double>(r) / static_cast<double>(rows.size());
        if (beat > kMaxBeat) fail(row.line, fmt::format("notes past beat {}", kMaxBeat));
        for (int col = 0; col < kColumns; ++col) {
          const char ch = upper(row.cells[static_cast<size_t>(col)]);
          auto& hold = holds[static_cast<size_t>(col)];
          if (ch == '0') continue;
          if (ch == '3') {  // a hold's or roll's tail
            if (!hold.open) continue;
            ChartNote& head = notes[hold.note];
            head.holdBeats = beat - head.beat;
            head.holdSeconds = clock.secondsAt(beat) - head.seconds;
            hold.open = false;
            for (size_t k : tapsSinceHead[static_cast<size_t>(col)]) {
              dropped[k] = true;
              ++left.other;
            }
            tapsSinceHead[static_cast<size_t>(col)].clear();
            continue;
          }
          if (ch == 'M')
            ++left.mines;
          else if (ch == 'L')
            ++left.lifts;
          else if (ch == 'F')
            ++left.fakes;
          else if (ch == 'K')
            ++left.other;
          if (ch != '1' && ch != '2' && ch != '4') continue;  // nothing to hit (an unknown mark reads as none)
          if (clock.warped(beat)) {
            ++left.warped;
            continue;
          }
          if (clock.fake(beat)) {
            ++left.fakes;
            continue;
          }
          if (notes.size() >= kMaxNotesPerChart)
            fail(row.line, fmt::format("more than {} notes in a chart", kMaxNotesPerChart));
          ChartNote n;
          n.beat = beat;
          n.seconds = clock.secondsAt(beat);
          n.lane = kLanes[static_cast<size_t>(col)];
          if (hold.open) {
            // A note inside a hold in its own lane: the hold's body covers it (a head then
            // starts a hold of its own once the first ends, as the tail closes the first).
            tapsSinceHead[static_cast<size_t>(col)].push_back(notes.size());
          }
          if (ch == '2' || ch == '4') {
            if (ch == '4') ++left.rolls;
            if (!hold.open) {
              hold = {notes.size(), true};
              tapsSinceHead[static_cast<size_t>(col)].clear();
            }
          }
          notes.push_back(n);
          dropped.push_back(false);
        }
      }
      pos = end + 1;
      ++measure;
      if (end == text.size()) break;
    }
    // A head whose tail never comes is played as a tap.
    for (size_t k = 0; k < notes.size(); ++k)
      if (!dropped[k]) chart.notes.push_back(notes[k]);
    std::stable_sort(chart.notes.begin(), chart.notes.end(), [](const ChartNote& x, const ChartNote& y) {
      return x.seconds != y.seconds ? x.seconds < y.seconds : static_cast<int>(x.lane) < static_cast<int>(y.lane);
    });
    return chart;
  }

  Format format_;
  const std::string& name_;
};

}  // namespace

Import parse(std::string_view text, Format format, const std::string& name) { return Reader(format, name).read(text); }

Import read(const std::filesystem::path& file, const std::string& name) {
  std::string text;
  if (std::error_code ec = engine::readRegularFile(file, text, kMaxFileBytes))
    throw SimfileError(name, 0, engine::describeReadError(ec, kMaxFileBytes));
  std::string ext;
  for (char c : file.extension().string()) ext += lower(c);
  return parse(text, ext == ".ssc" ? Format::Ssc : Format::Sm, name);
}

}  // namespace simfile
