// The script reader: every action, ordering by time, and bad lines named by number.
#include <gtest/gtest.h>

#include "backends/headless/Script.h"
#include "engine/core/World.h"
#include "sdk/adservice/AdService.h"
#include "tests/support/World.h"

using backends::parseScript;
using backends::ScriptError;
using Kind = backends::ScriptAction::Kind;

namespace {

// Ten lines of text give eight actions, since the comment line and the blank one yield none. The
// click at 0.5 is written third but sorts to index 0; the key and the pointer share 2.0, so they
// keep their written order at 1 and 2.
TEST(Script, ReadsEveryActionAndOrdersThemByTimeKeepingFileOrderForTies) {
  auto a = parseScript(
      "# a comment\n"
      "2.0 key Left\n"
      "0.5 click Start Button   # trailing comment\n"
      "\n"
      "2.0 pointer 10 20\r\n"
      "3 pause\n4 resume\n5 press space\n5.5 release SPACE\n60 quit");
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0].kind, Kind::Click);
  // The name keeps its inner space, while the trailing comment and the spaces before it are
  // dropped.
  EXPECT_EQ(a[0].target, "Start Button");
  EXPECT_EQ(a[1].kind, Kind::Key);
  EXPECT_EQ(a[1].key, engine::Key::Left);
  EXPECT_EQ(a[2].kind, Kind::Pointer);
  // This line ends in "\r\n", so the carriage return must not spoil the second number.
  EXPECT_EQ(a[2].position, (engine::Vector2{10, 20}));
  EXPECT_EQ(a[3].kind, Kind::Pause);
  // Written in lower case in the script, so key names match whatever their case.
  EXPECT_EQ(a[5].key, engine::Key::Space);
  EXPECT_EQ(a[6].kind, Kind::Release);
  EXPECT_EQ(a[7].kind, Kind::Quit);
  EXPECT_EQ(a[7].at, 60);
}

TEST(Script, BadLinesAreErrorsThatNameTheLine) {
  struct Case {
    const char* text;
    // A fragment looked for within the message, so a case pins only the wording that matters to
    // it.
    const char* expect;
  } cases[] = {
      {"x click A", "line 1: expected a time"},
      {"1 jump", "line 1: unknown action 'jump'"},
      {"\n\n1 key Q", "line 3: unknown key 'Q'"},
      {"1 pointer 1", "takes 2 argument"},
      {"1 pointer a b", "two numbers"},
      {"-1 quit", "expected a time"},
      {"nan quit", "expected a time"},
      {"1 quit now", "takes 0 argument"},
      {"1", "expected an action"},
      {"1 click", "object name"},
      {"1 ads sometimes", "fill, slow or offline"},
  };
  for (const Case& c : cases) {
    try {
      parseScript(c.text);
      // Reached only if parsing did not throw; the failure is non-fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

class ScriptPlayerTest : public tamble::testing::WorldTest {};

TEST_F(ScriptPlayerTest, ActionsRunAtTheStartOfTheFrameTheirTimeHasCome) {
  std::vector<std::string> clicked;
  world->make("Start");
  // The player is never called directly: advancing the world's frames is what runs its actions.
  backends::ScriptPlayer player(*world, parseScript("0.5 click Start\n0.5 click Nobody\n1 key Space\n2 quit"),
                                [&](engine::SceneObject& o) {
                                  clicked.push_back(o.name());
                                  return true;
                                });
  frames(29);  // 60 frames per second: frame 30 is the one at 0.5 s
  EXPECT_TRUE(clicked.empty());
  frames(1);
  // The handler ran for Start alone; Nobody matches no object, so that action only leaves a log
  // line.
  EXPECT_EQ(clicked, (std::vector<std::string>{"Start"}));
  EXPECT_TRUE(log->contains("no active button named 'Nobody'"));
  frames(30);
  EXPECT_TRUE(world->input().keyPressed(engine::Key::Space)) << "applied before input is read in that frame";
  // 30 + 30 + 60 frames reach 2 s, the time of the quit.
  frames(60);
  EXPECT_TRUE(world->quitRequested());
  EXPECT_TRUE(player.finished());
}

// The network's answer changes mid-run, as a phone's does when it comes back online.
TEST_F(ScriptPlayerTest, TheAdsActionSwitchesTheSimulatedNetwork) {
  adservice::setMode(adservice::Mode::Offline);
  // No click handler is needed, as this script clicks nothing.
  backends::ScriptPlayer player(*world, parseScript("0.5 ads fill"), nullptr);
  frames(29);
  EXPECT_EQ(adservice::mode(), adservice::Mode::Offline);
  frames(1);
  EXPECT_EQ(adservice::mode(), adservice::Mode::Fill);
}

}  // namespace
