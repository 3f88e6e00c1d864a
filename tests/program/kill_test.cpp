// A phone kills a game in the background without a quit, and a browser tab is closed without one:
// what the player chose must be on disk the moment it is chosen. Each run here is killed (SIGKILL)
// 50 ms after the transcript shows the choice, and the next launch must know it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/World.h"

namespace tamble::testing::killed {
namespace {

namespace fs = std::filesystem;

class KilledGame {
 public:
  /// Starts the game headless on `data`, playing `script`, its transcript written to a file.
  KilledGame(const fs::path& data, const std::string& script) {
    std::ofstream(io_.path() / "run.script") << script;
    out_ = io_.path() / "out";
    std::vector<std::string> args{TAMBLE_PROGRAM, "--headless",  "--events", "--quiet",
                                  "--data-dir",   data.string(), "--script", (io_.path() / "run.script").string(),
                                  "--seconds",    "1000000"};
    pid_ = fork();
    if (pid_ == 0) {
      setenv("TAMBLE_ASSETS", (fs::path(TAMBLE_SOURCE_DIR) / "assets").c_str(), 1);
      int o = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), e = open("/dev/null", O_WRONLY);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~KilledGame() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  KilledGame(const KilledGame&) = delete;
  KilledGame& operator=(const KilledGame&) = delete;

  /// Waits (at most 30 s) for a transcript line holding `needle`, then 50 ms more, then kills the
  /// game. True when the game was still running and died of the kill, not of a quit of its own.
  bool killAfter(const std::string& needle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slurp(out_).find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) != 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  [[nodiscard]] std::string transcript() const { return slurp(out_); }

 private:
  TempDir io_;
  fs::path out_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST(KilledGame, ConsentAndTheSoundSwitchSurviveAKill) {
  TempDir data;
  {
    KilledGame first(data.path(), "2.5 click Accept Button\n");
    ASSERT_TRUE(first.killAfter(R"("event":"policy")")) << first.transcript();
  }
  {
    // Straight home: the open settings' sound switch is the first thing pressed.
    KilledGame second(data.path(), "6.0 click Settings Button\n6.5 click Sound Toggle\n");
    ASSERT_TRUE(second.killAfter(R"("sound":false)")) << second.transcript();
    EXPECT_EQ(second.transcript().find("Policy Popup"), std::string::npos) << "the consent was kept";
  }
  KilledGame third(data.path(), "6.0 click Settings Button\n6.5 click Sound Toggle\n");
  // Pressed again, the switch turns the sound back on: it was off.
  ASSERT_TRUE(third.killAfter(R"("event":"switch")")) << third.transcript();
  const std::string t = third.transcript();
  EXPECT_EQ(t.find("Policy Popup"), std::string::npos);
  EXPECT_NE(t.find(R"("sound":true)"), std::string::npos) << t;
}

}  // namespace
}  // namespace tamble::testing::killed
