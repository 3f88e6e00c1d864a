#pragma once
// Shared fixtures: a fresh headless world on a simulated clock, a memory log sink, a temporary
// data directory, and a recorder behaviour that writes its lifecycle steps to a shared journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace tamble::testing {

/// A temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The whole content of a file, as bytes ("" when it cannot be read).
std::string slurp(const std::filesystem::path& p);

class WorldTest : public ::testing::Test {
 protected:
  WorldTest();
  ~WorldTest() override;

  /// Runs frames at 60 per second for `seconds` of simulated real time.
  void run(double seconds) { world->runFor(seconds); }
  void frames(int n) { world->runFrames(n); }

  std::shared_ptr<engine::MemoryLogSink> log = std::make_shared<engine::MemoryLogSink>();
  TempDir dataDir;
  std::unique_ptr<engine::World> world;
};

/// Appends "<name>.<step>" to a journal for each lifecycle step it receives.
class Recorder : public engine::Behaviour {
 public:
  Recorder() = default;
  Recorder(std::vector<std::string>* journal_, std::string label_, bool ticks = false)
      : journal(journal_), label(std::move(label_)), ticksToo(ticks) {}
  std::vector<std::string>* journal = nullptr;
  std::string label;
  bool ticksToo = false;

 protected:
  void note(const char* step) {
    if (journal) journal->push_back(label + "." + step);
  }
  void onWake() override { note("wake"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onTick() override {
    if (ticksToo) note("tick");
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

}  // namespace tamble::testing
