// The hit windows of the scene's week table, swept frame by frame over one note of each week: every
// tap moment between the earliest and the latest that passes a note passes it (grade 1 in the middle,
// grade 2 on both sides), within the goals players know. Run with TAMBLE_WINDOW_TABLE=1 to print the
// table kept in docs/HIT_WINDOWS.md.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

using tamble::testing::GameTest;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Window {
  // Seconds before (early) and after (late) the moment the note stands on its check point.
  double grade1Early = 0, grade1Late = 0, wholeEarly = 0, wholeLate = 0;
  bool unbroken = false, grade2BothSides = false;
};

class HitWindowTest : public GameTest {
 protected:
  /// Plays one note of `w` alone and asks, after every frame of its rise, what a tap would find. A tap
  /// handled in a frame sees the note where the frame before left it, so the state after the frame at
  /// time T answers every tap moment from just after T to T + one frame.
  Window sweep(const Week& w) {
    Week one = w;
    one.timeNextNote = 1000;  // a single note
    game().listWeeks = {one};
    game().week = 0;
    game().Play();
    const double hitAt = now() + game().riseToCheck(w.durationNote);
    const engine::Vector3 check = game().checkLeft->transform().position();
    std::vector<std::pair<double, int>> grades;  // (frame time, grade)
    while (liveNotes() > 0) {
      grades.emplace_back(now(), game().RaycastNote(check));
      frames(1);
    }
    Window out;
    size_t first = grades.size(), last = 0, first1 = grades.size(), last1 = 0;
    for (size_t i = 0; i < grades.size(); ++i) {
      if (grades[i].second > 0) first = std::min(first, i), last = i;
      if (grades[i].second == 1) first1 = std::min(first1, i), last1 = i;
    }
    if (first1 > last1) return out;
    out.unbroken = true;
    for (size_t i = first; i <= last; ++i) out.unbroken = out.unbroken && grades[i].second > 0;
    for (size_t i = first1; i <= last1; ++i) out.unbroken = out.unbroken && grades[i].second == 1;
    out.grade2BothSides = first < first1 && last > last1;
    out.grade1Early = hitAt - grades[first1].first;
    out.grade1Late = grades[last1].first + kFrame - hitAt;
    out.wholeEarly = hitAt - grades[first].first;
    out.wholeLate = grades[last].first + kFrame - hitAt;
    return out;
  }
};

TEST_F(HitWindowTest, EveryWeekHasAnUnbrokenWindowWithinTheGoals) {
  const std::vector<Week> table = game().listWeeks;
  ASSERT_GE(table.size(), 2u);
  useWeeks(table, {"Left"});
  ui().OnClick_Start();
  ui().OnClick_TapToPlay();
  const bool print = std::getenv("TAMBLE_WINDOW_TABLE") != nullptr;
  if (print) std::printf("| week | spawn every | rise | grade 1 (ms) | whole window (ms) |\n|---|---|---|---|---|\n");
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("week " + std::to_string(i));
    const Window win = sweep(table[i]);
    EXPECT_TRUE(win.unbroken) << "no tap moment inside the window may fall through";
    EXPECT_TRUE(win.grade2BothSides) << "grade 2 on both sides of grade 1";
    EXPECT_GE(win.grade1Early, 0.045);
    EXPECT_GE(win.grade1Late, 0.045);
    EXPECT_LE(win.wholeEarly, 0.180);
    EXPECT_LE(win.wholeLate, 0.180);
    if (print)
      std::printf("| %zu | %.3f s | %.3f s | -%.0f / +%.0f | -%.0f / +%.0f |\n", i, table[i].timeNextNote,
                  table[i].durationNote, win.grade1Early * 1000, win.grade1Late * 1000, win.wholeEarly * 1000,
                  win.wholeLate * 1000);
  }
}

TEST_F(HitWindowTest, NotesTheSizeOfTheOldCollidersLeaveTheDeadBandTheSweepFinds) {
  // The same sweep over a note as tall as the gap between the rays is not: a tap between the
  // middle and an outer ray finds nothing. This keeps the sweep honest.
  Week w = game().listWeeks.at(0);
  useWeeks({w}, {"Left"});
  ui().OnClick_Start();
  ui().OnClick_TapToPlay();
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
