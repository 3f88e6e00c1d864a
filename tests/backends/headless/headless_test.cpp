// The headless run as the program starts it: how it ends, and what it does on the way out.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/Headless.h"
#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/Transcript.h"
#include "engine/core/World.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "tests/support/World.h"

namespace {

int g_quits = 0;
class QuitProbe : public engine::Behaviour {
 protected:
  void onAppQuit() override { ++g_quits; }
};

class HeadlessRunTest : public tamble::testing::WorldTest {
 protected:
  HeadlessRunTest() {
    engine::meta::registerType<QuitProbe>("Tests.QuitProbe");
    engine::Transcript::setSink([this](const engine::Json& line) { events.push_back(line); });
    std::filesystem::create_directories(assets.path() / "scenes");
    std::ofstream(assets.path() / "scenes/build.json") << R"({"scenes": ["scenes/One.json"]})";
    std::ofstream(assets.path() / "scenes/One.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "Tests.QuitProbe"}]}]})";
    engine::Assets::setRoot(assets.path());
    g_quits = 0;
  }
  ~HeadlessRunTest() override { engine::Transcript::setSink(nullptr); }
  tamble::testing::TempDir assets;
  [[nodiscard]] size_t count(const std::string& kind, const std::string& on = "") const {
    size_t n = 0;
    for (const auto& e : events)
      if (e.value("event", "") == kind && (on.empty() || e.value("on", "") == on)) ++n;
    return n;
  }
  std::vector<engine::Json> events;
};

TEST_F(HeadlessRunTest, AnInterruptTerminateOrHangUpQuitsSavesAndEndsWell) {
  // A person's Ctrl-C, a service manager's stop and a closed terminal all end a run as the desktop's
  // close button does: the quit event, the saves, the summary, exit 0.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    events.clear();
    g_quits = 0;
    backends::RunOptions opts;
    opts.headless = true;
    opts.seconds = 30;
    double endedAt = -1;
    opts.onStart = [sig](engine::World& world) {
      world.addHook(engine::Stage::AfterTicks, [&world, sig] {
        if (world.time().realTime >= 2.0 && world.time().realTime < 2.02) std::raise(sig);
      });
    };
    opts.onEnd = [&endedAt](engine::World& world) { endedAt = world.time().realTime; };
    EXPECT_EQ(backends::runHeadless(opts), 0);
    EXPECT_GE(endedAt, 2.0);
    EXPECT_LT(endedAt, 2.5) << "the run stops soon after the signal, not at its set end";
    EXPECT_EQ(g_quits, 1) << "the quit event, on which the records save themselves";
    EXPECT_EQ(count("quit"), 1u);
  }
  // Afterwards the signals are the process's own again: nothing of the run is left installed.
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
