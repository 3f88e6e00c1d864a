// The judgement's rays and the grade they give, on their own: where each ray lies, the order they
// are cast in, and that the first to meet a note decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/HitJudgeTamble.h"

namespace {

TEST(HitJudgeTamble, TheFirstRayToMeetANoteGivesTheGradeAndEndsTheCasting) {
  // Which of the rays (middle, lower, upper) would meet a note; the grade; how many rays are cast.
  struct Case {
    bool middle, lower, upper;
    int grade;
    size_t cast;
  } cases[] = {
      {false, false, false, 0, 3}, {true, false, false, 1, 1}, {true, true, true, 1, 1},
      {false, true, false, 2, 2},  {false, true, true, 2, 2},  {false, false, true, 2, 3},
  };
  const engine::Vector3 check{3.0f, -1.0f, 7.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.middle) + std::to_string(c.lower) + std::to_string(c.upper));
    std::vector<engine::Vector2> origins;
    const int grade = HitJudgeTamble::Grade(check, [&](engine::Vector2 origin, float length) {
      EXPECT_FLOAT_EQ(length, 4.0f) << "each ray spans 2 units to either side";
      origins.push_back(origin);
      const bool hits[] = {c.middle, c.lower, c.upper};
      return hits[origins.size() - 1];
    });
    EXPECT_EQ(grade, c.grade);
    ASSERT_EQ(origins.size(), c.cast);
    const float heights[] = {-1.0f, -2.7f, 0.7f};  // at the check point, 1.7 below, 1.7 above
    for (size_t i = 0; i < origins.size(); ++i) {
      EXPECT_FLOAT_EQ(origins[i].x, 1.0f);
      EXPECT_NEAR(origins[i].y, heights[i], 1e-5f);
    }
  }
}

}  // namespace
