// The one process reset: slots register their resets where they are declared; one call runs them all.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ProcessState.h"

namespace {

std::string g_order;
int g_slot = 0;

void resetFirst() { g_order += "first "; }
void resetSecond() { g_order += "second "; }
void resetSlot() { g_slot = 0; }

TEST(ProcessState, RunsEveryResetOnceNewestFirstAndKeepsThemForTheNextCall) {
  engine::onProcessReset(&resetFirst);
  engine::onProcessReset(&resetSecond);
  engine::onProcessReset(&resetFirst);  // a slot registering again on each write counts once
  g_order.clear();
  engine::resetProcessState();
  EXPECT_EQ(g_order, "second first ");
  g_order.clear();
  engine::resetProcessState();
  EXPECT_EQ(g_order, "second first ");
}

// Registered at namespace scope, as a slot in a source file does.
const engine::ProcessReset kSlotReset{&resetSlot};

TEST(ProcessState, ASlotRegisteredBesideItsDeclarationIsReset) {
  g_slot = 42;
  engine::resetProcessState();
  EXPECT_EQ(g_slot, 0);
}

}  // namespace
