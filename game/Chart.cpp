/*
 * Converts between beats and seconds by walking the tempo changes in order, and derives a chart's
 * figures and a song's tempo text from stored data. timeNotes stamps each note through
 * TempoMap::secondsAt and then sorts by time. The chord count and the density rely on that order.
 */
#include "game/Chart.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// Adds up the whole spans before the one holding `beat`, then the part of that span. With offset
// 0.5, tempo 120 from beat 0 and 60 from beat 8, beat 10 gives 0.5 + 4 + 2 = 6.5 seconds.
double TempoMap::secondsAt(double beat) const {
  if (changes.empty()) return offset;
  double at = offset;  // seconds at the start of change i
  for (size_t i = 0; i < changes.size(); ++i) {
    const TempoChange& c = changes[i];
    const bool last = i + 1 == changes.size();
    if (last || beat < changes[i + 1].beat) return at + (beat - c.beat) * 60.0 / c.bpm;
    at += (changes[i + 1].beat - c.beat) * 60.0 / c.bpm;
  }
  return at;
}

double TempoMap::beatAt(double seconds) const {
  if (changes.empty()) return 0;
  double at = offset;
  for (size_t i = 0; i < changes.size(); ++i) {
    const TempoChange& c = changes[i];
    const bool last = i + 1 == changes.size();
    const double span = last ? 0 : (changes[i + 1].beat - c.beat) * 60.0 / c.bpm;
    if (last || seconds < at + span) return c.beat + (seconds - at) * c.bpm / 60.0;
    at += span;
  }
  return 0;
}

double TempoMap::bpmAt(double beat) const {
  double bpm = changes.empty() ? 0 : changes.front().bpm;
  for (const TempoChange& c : changes)
    if (c.beat <= beat) bpm = c.bpm;
  return bpm;
}

int Chart::chordNotes() const {
  int n = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    // Only neighbours are compared, so the notes must be in time order: times 1, 1, 2 count 2.
    const bool withPrev = i > 0 && std::abs(notes[i].seconds - notes[i - 1].seconds) < 1e-6;
    const bool withNext = i + 1 < notes.size() && std::abs(notes[i + 1].seconds - notes[i].seconds) < 1e-6;
    if (withPrev || withNext) ++n;
  }
  return n;
}

int Chart::holds() const {
  return static_cast<int>(std::count_if(notes.begin(), notes.end(), [](const ChartNote& n) { return n.isHold(); }));
}

double Chart::density() const {
  if (notes.size() < 2) return 0;
  const double span = notes.back().seconds - notes.front().seconds;
  return span > 0 ? static_cast<double>(notes.size()) / span : 0;
}

const Chart* Song::chart(std::string_view difficulty) const {
  for (const Chart& c : charts)
    if (sameName(c.difficulty, difficulty)) return &c;
  return nullptr;
}

std::string Song::bpmText(const TempoMap& tempo) {
  if (tempo.changes.empty()) return "";
  double lo = tempo.changes.front().bpm, hi = lo;
  for (const TempoChange& c : tempo.changes) {
    lo = std::min(lo, c.bpm);
    hi = std::max(hi, c.bpm);
  }
  // Compared after rounding, so 99.6 and 100.4 give "100", not a range.
  if (std::lround(lo) == std::lround(hi)) return fmt::format("{}", std::lround(lo));
  return fmt::format("{}-{}", std::lround(lo), std::lround(hi));
}

void timeNotes(const TempoMap& tempo, std::vector<ChartNote>& notes) {
  for (ChartNote& n : notes) {
    n.seconds = tempo.secondsAt(n.beat);
    // Taking the difference of two lookups counts a tempo change inside the hold; length in beats
    // times one tempo would not.
    n.holdSeconds = n.holdBeats > 0 ? tempo.secondsAt(n.beat + n.holdBeats) - n.seconds : 0;
  }
  std::stable_sort(notes.begin(), notes.end(), [](const ChartNote& a, const ChartNote& b) {
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    return static_cast<int>(a.lane) < static_cast<int>(b.lane);
  });
}
