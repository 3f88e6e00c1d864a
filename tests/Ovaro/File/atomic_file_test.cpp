// Replacing save files: short writes, leftovers of a cut-short save, and a child process killed in
// the middle of saves. Failures of single steps are covered through File::Save (file_test.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "Ovaro/File/SaveFormat.h"
#include "engine/core/AtomicFile.h"
#include "engine/meta/Json.h"
#include "tests/support/World.h"

namespace {

namespace fs = std::filesystem;
using tamble::testing::slurp;
using tamble::testing::TempDir;

// Writes at most three bytes per call.
class ShortWrites : public engine::FileSystem {
 public:
  int calls = 0;
  std::error_code write(int fd, const char* data, size_t size, size_t& written) override {
    ++calls;
    return FileSystem::write(fd, data, std::min<size_t>(size, 3), written);
  }
};

TEST(AtomicFile, LoopsOverShortWrites) {
  TempDir dir;
  const std::string path = (dir.path() / "a.ea").string();
  ShortWrites fs;
  engine::replaceFile(fs, path, "{\"gold\":12345}");
  EXPECT_EQ(slurp(path), "{\"gold\":12345}");
  EXPECT_EQ(fs.calls, 5);
}

// Leftovers are judged by who left them: those of an ended process, or too old for any running
// save, go; a running process's fresh temporaries stay, so two games on one folder never delete
// each other's half-written files.
TEST(AtomicFile, OnlyStaleLeftoversAreCleanedUp) {
  TempDir dir;
  const std::string path = (dir.path() / "a.ea").string();
  engine::FileSystem fs;
  engine::replaceFile(fs, path, "old");

  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const auto name = [&](pid_t pid, const char* suffix) { return path + "." + std::to_string(pid) + "-7" + suffix; };
  for (const char* suffix : {".tmp", ".keep"}) {
    std::ofstream(name(ended, suffix)) << "left by an ended process";
    std::ofstream(name(running, suffix)) << "being written";
    std::ofstream(name(getpid(), suffix)) << "ours, in use";
  }
  const std::string old = path + "." + std::to_string(running) + "-8.tmp";
  std::ofstream(old) << "a running process, but long ago";
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(2));
  std::ofstream(path + ".notes.tmp") << "not a temporary of ours";

  engine::replaceFile(fs, path, "new");  // a save cleans nothing up by itself
  EXPECT_TRUE(fs::exists(name(ended, ".tmp")));
  engine::removeLeftovers(fs, path);
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);

  EXPECT_EQ(slurp(path), "new");
  for (const char* suffix : {".tmp", ".keep"}) {
    EXPECT_FALSE(fs::exists(name(ended, suffix))) << suffix;
    EXPECT_TRUE(fs::exists(name(running, suffix))) << suffix;
    EXPECT_TRUE(fs::exists(name(getpid(), suffix))) << suffix;
  }
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(path + ".notes.tmp"));
}

TEST(AtomicFile, TemporariesAreNewFilesNeverWrittenThroughALink) {
  TempDir dir;
  const std::string path = (dir.path() / "a.ea").string();
  EXPECT_NE(engine::tempPathOf(path), engine::tempPathOf(path));
  const fs::path outside = dir.path() / "outside.txt";
  std::ofstream(outside) << "precious";
  const std::string planted = (dir.path() / "planted.tmp").string();
  fs::create_symlink(outside, planted);
  engine::FileSystem real;
  int fd = -1;
  EXPECT_EQ(real.open(planted, fd), std::errc::file_exists);
  EXPECT_EQ(slurp(outside), "precious");
}

// A record of generation g; its padding makes every save several blocks long, so a kill can land
// inside a write.
std::string record(int g) {
  engine::Json j = engine::Json::object();
  j["gen"] = g;
  j["pad"] = std::string(3000 + (g % 7) * 100, static_cast<char>('a' + g % 26));
  return j.dump();
}

TEST(AtomicFile, AKilledSaverLeavesTheOldOrTheNewRecordWhole) {
  TempDir dir;
  const std::string path = (dir.path() / "(Kill).ea").string();
  const Ovaro::CipherSettings cipher{"01101001011010010110", "011010010110100101", "0110100101101001"};
  std::mt19937 rng(7);
  int survivors = 0;
  for (int round = 0; round < 120; ++round) {
    const Ovaro::CipherSettings* mode = round % 2 ? &cipher : nullptr;
    engine::FileSystem real;
    engine::replaceFile(real, path, Ovaro::savefile::encode(record(0), mode));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::FileSystem fs;
      for (int g = 1; g < 1000000; ++g) engine::replaceFile(fs, path, Ovaro::savefile::encode(record(g), mode));
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended before it was killed";

    std::string json;
    try {
      json = Ovaro::savefile::decode(slurp(path), mode);
    } catch (const std::exception& e) {
      FAIL() << "round " << round << ": the file is not a whole save file: " << e.what();
    }
    engine::Json j = engine::Json::parse(json, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "round " << round << ": the file is not a whole record";
    const int g = j["gen"].get<int>();
    ASSERT_EQ(json, record(g)) << "round " << round;
    if (g > 0) ++survivors;
    engine::removeLeftovers(real, path);
  }
  EXPECT_GT(survivors, 0) << "no save ever completed before the kill: the test proved nothing";
}

}  // namespace
