/*
 * Pushes rising numbers into engine::History and checks that old entries are dropped without
 * losing the order, the newest entry or the total count.
 */
#include <gtest/gtest.h>

#include "engine/core/History.h"

namespace {

TEST(History, KeepsTheLatestEntriesInOrderWithinTwiceTheLimit) {
  engine::History<int> h(100);
  size_t most = 0;
  for (int i = 0; i < 10000; ++i) {
    h.push(i);
    most = std::max(most, h.items().size());
    ASSERT_EQ(h.items().back(), i);
  }
  EXPECT_LE(most, 200u);
  EXPECT_GE(h.items().size(), 100u);
  EXPECT_EQ(h.total(), 10000u);
  // Neighbours must differ by one, so a gap or a swap inside the kept range fails.
  for (size_t k = 1; k < h.items().size(); ++k) ASSERT_EQ(h.items()[k], h.items()[k - 1] + 1) << "at " << k;

  engine::History<int> small(100);
  for (int i = 0; i < 50; ++i) small.push(i);
  EXPECT_EQ(small.items().size(), 50u) << "nothing is dropped below the limit";
  EXPECT_EQ(small.items().front(), 0);
}

}  // namespace
