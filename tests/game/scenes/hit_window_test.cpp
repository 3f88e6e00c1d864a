// The hit windows of the scene's week table, swept 1 ms apart over one note of each week at several
// frame rates: a tap is judged at the moment it happened, so the windows are the same at every frame
// rate, centred on the moment the note stands on its check point, unbroken (grade 1 in the middle,
// grade 2 on both sides) and within the goals players know. Run with TAMBLE_WINDOW_TABLE=1 to print
// the table kept in docs/HIT_WINDOWS.md.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/MusicClockTamble.h"
#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

constexpr int kReachMs = 250;  // taps from this long before the note's moment to this long after
constexpr double kRates[] = {30, 60, 120, 144};

struct Window {
  // Milliseconds before (negative) and after the note's moment of the first and last tap of each grade.
  int grade1Early = 0, grade1Late = 0, wholeEarly = 0, wholeLate = 0;
  bool unbroken = false, grade2BothSides = false;
};

class HitWindowTest : public GameTest {
 protected:
  /// Plays one note of `w` alone at `fps` and asks, for every tap moment 1 ms apart, what the
  /// judgement would find if that tap were handled by the frame after it, as a real one is.
  Window sweep(const Week& w, double fps) {
    Week one = w;
    one.timeNextNote = 1000;  // a single note
    game().listWeeks = {one};
    game().week = 0;
    game().Play();
    const double hitAt = now() + game().riseToCheck(w.durationNote);
    const engine::Vector3 check = game().checkLeft->transform().position();
    std::vector<int> grades(2 * kReachMs + 1, -1);
    const MusicClockTamble& clock = MusicClockTamble::current();
    while (liveNotes() > 0) {
      // Every tap up to the next frame's clock reading is handled by that frame, which sees the
      // notes where this one left them.
      const double next = now() + 1 / fps;
      for (int ms = -kReachMs; ms <= kReachMs; ++ms) {
        const double tap = hitAt + ms / 1000.0;
        if (tap > now() && tap <= next) grades[ms + kReachMs] = game().RaycastNoteAt(check, clock.at(tap));
      }
      world->runFrames(1, fps);
    }
    Window out;
    int first = -1, last = -1, first1 = -1, last1 = -1;
    for (int i = 0; i < static_cast<int>(grades.size()); ++i) {
      if (grades[i] > 0) first = first < 0 ? i : first, last = i;
      if (grades[i] == 1) first1 = first1 < 0 ? i : first1, last1 = i;
    }
    if (first1 < 0) return out;
    out.unbroken = true;
    for (int i = first; i <= last; ++i) out.unbroken = out.unbroken && grades[i] > 0;
    for (int i = first1; i <= last1; ++i) out.unbroken = out.unbroken && grades[i] == 1;
    out.grade2BothSides = first < first1 && last > last1;
    out.grade1Early = first1 - kReachMs, out.grade1Late = last1 - kReachMs;
    out.wholeEarly = first - kReachMs, out.wholeLate = last - kReachMs;
    return out;
  }

  /// The grade of one real tap of the Left key `ms` from the only note's moment, at `fps`: the key
  /// stamped with its moment, handled by the frame after it. -1 when the tap passed nothing.
  int tap(const Week& w, double fps, int ms) {
    Week one = w;
    one.timeNextNote = 1000;
    game().listWeeks = {one};
    game().week = 0;
    game().Play();
    const double at = now() + game().riseToCheck(w.durationNote) + ms / 1000.0;
    while (now() + 1 / fps < at) world->runFrames(1, fps);
    events.clear();
    world->input().queue(engine::KeyEvent{engine::Key::Left, true, at});
    world->input().queue(engine::KeyEvent{engine::Key::Left, false, at});
    world->runFrames(1, fps);
    const auto passes = named("pass");
    game().AbandonWeek();
    world->runFrames(1, fps);
    return passes.empty() ? -1 : passes[0]["grade"].get<int>();
  }
};

TEST_F(HitWindowTest, EveryWeekHasTheSameUnbrokenCentredWindowAtEveryFrameRate) {
  const std::vector<Week> table = game().listWeeks;
  ASSERT_GE(table.size(), 2u);
  useWeeks(table, {"Left"});
  ui().OnClick_Start();
  ui().OnClick_TapToPlay();
  const bool print = std::getenv("TAMBLE_WINDOW_TABLE") != nullptr;
  if (print) std::printf("| week | spawn every | rise | grade 1 (ms) | whole window (ms) |\n|---|---|---|---|---|\n");
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("week " + std::to_string(i));
    std::vector<Window> byRate;
    for (double fps : kRates) {
      SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps");
      const Window win = sweep(table[i], fps);
      EXPECT_TRUE(win.unbroken) << "no tap moment inside the window may fall through";
      EXPECT_TRUE(win.grade2BothSides) << "grade 2 on both sides of grade 1";
      EXPECT_LE(win.grade1Early, -45);
      EXPECT_GE(win.grade1Late, 45);
      EXPECT_GE(win.wholeEarly, -180);
      EXPECT_LE(win.wholeLate, 180);
      EXPECT_LE(std::abs(win.grade1Early + win.grade1Late), 2 * 3) << "grade 1 centred on the note's moment";
      EXPECT_LE(std::abs(win.wholeEarly + win.wholeLate), 2 * 3) << "the window centred on the note's moment";
      if (!byRate.empty()) {
        EXPECT_LE(std::abs(win.grade1Early - byRate[0].grade1Early), 1);
        EXPECT_LE(std::abs(win.grade1Late - byRate[0].grade1Late), 1);
        EXPECT_LE(std::abs(win.wholeEarly - byRate[0].wholeEarly), 1);
        EXPECT_LE(std::abs(win.wholeLate - byRate[0].wholeLate), 1);
      }
      byRate.push_back(win);
    }
    const Window& win = byRate.at(1);
    if (print)
      std::printf("| %zu | %.3f s | %.3f s | %d / +%d | %d / +%d |\n", i, table[i].timeNextNote, table[i].durationNote,
                  win.grade1Early, win.grade1Late, win.wholeEarly, win.wholeLate);
  }
}

TEST_F(HitWindowTest, ARealKeyTapIsJudgedAtItsMomentAtEveryFrameRate) {
  // The edges the sweep finds, tapped for real: 1 ms inside each edge passes with that edge's
  // grade, 1 ms outside does not, at every frame rate.
  const std::vector<Week> table = game().listWeeks;
  useWeeks(table, {"Left"});
  ui().OnClick_Start();
  ui().OnClick_TapToPlay();
  const Week w = table.at(0);
  const Window edges = sweep(w, 60);
  ASSERT_TRUE(edges.unbroken);
  struct Case {
    int ms, grade;
  };
  const Case cases[] = {{edges.wholeEarly - 1, -1},
                        {edges.wholeEarly, 2},
                        {edges.grade1Early - 1, 2},
                        {edges.grade1Early, 1},
                        {0, 1},
                        {edges.grade1Late, 1},
                        {edges.grade1Late + 1, 2},
                        {edges.wholeLate, 2},
                        {edges.wholeLate + 1, -1}};
  for (double fps : kRates)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps, " + std::to_string(c.ms) + " ms");
      EXPECT_EQ(tap(w, fps, c.ms), c.grade);
    }
}

TEST_F(HitWindowTest, NotesTheSizeOfTheOldCollidersLeaveTheDeadBandTheSweepFinds) {
  // The same sweep over a note as tall as the gap between the rays is not: a tap between the
  // middle and an outer ray finds nothing. This keeps the sweep honest.
  Week w = game().listWeeks.at(0);
  useWeeks({w}, {"Left"});
  ui().OnClick_Start();
  tapToPlay();
  for (engine::Transform* t : game().noteParent->children())
    if (auto* c = t->sceneObject().get<engine::BoxCollider2D>()) c->setSize({1.2f, 1.0f});
  const engine::Vector3 check = game().checkLeft->transform().position();
  std::vector<int> grades;
  while (liveNotes() > 0) {
    grades.push_back(game().RaycastNote(check));
    frames(1);
  }
  bool seen = false, gap = false;
  for (size_t i = 0; i < grades.size(); ++i) {
    if (grades[i] > 0 && seen && grades[i - 1] == 0) gap = true;
    seen = seen || grades[i] > 0;
  }
  EXPECT_TRUE(gap);
}

}  // namespace
