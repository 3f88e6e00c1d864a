// The platform preference store on disk: what a hostile or broken data folder holds in its place
// (links, FIFOs, devices, garbage) never costs the player's settings, hangs the start or writes
// outside the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/app/PlatformPrefs.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FileSystem.h"
#include "tests/support/World.h"

namespace {

namespace fs = std::filesystem;
using engine::PlatformPrefs;
using tamble::testing::slurp;
using tamble::testing::WorldTest;

class PlatformPrefsTest : public WorldTest {
 protected:
  fs::path store() const { return dataDir.path() / "platform-prefs.json"; }
};

TEST_F(PlatformPrefsTest, AWriteNeverGoesThroughALinkPlantedInTheFolder) {
  const fs::path outside = dataDir.path() / "outside";
  std::ofstream(outside) << "not the game's";
  fs::create_symlink(outside, store().string() + ".tmp");
  PlatformPrefs::setInt("Is_Show_Ads", 0);
  EXPECT_EQ(slurp(outside), "not the game's");
  EXPECT_FALSE(fs::is_symlink(store()));
  PlatformPrefs::reload();
  EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 1), 0);
}

TEST_F(PlatformPrefsTest, TemporariesOfAnEndedGameAreRemovedAndNoSaveLeavesOne) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string leftover = store().string() + "." + std::to_string(gone) + "-3.tmp";
  std::ofstream(leftover) << "{\"half";
  PlatformPrefs::setString("a", "b");
  PlatformPrefs::setString("c", "d");
  EXPECT_FALSE(fs::exists(leftover));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dataDir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

std::string deep() { return R"({"a":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"b":1})"; }

// A damaged store starts empty, and its bytes stay beside it; one that cannot be read at all (not
// a regular file) stays in place and is not saved over: a save must not destroy the player's
// settings for a fault that may be undone.
TEST_F(PlatformPrefsTest, AnUnreadableStoreIsKeptAsideAndNeverWaitedOn) {
  alarm(60);  // a hang fails the test instead of the whole run
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string kept;  // the bytes kept aside; empty for what cannot be read, which stays in place
  } cases[] = {
      {"garbage", [](const fs::path& p) { std::ofstream(p) << "{\"Is_Show_Ads\": 0,"; }, "{\"Is_Show_Ads\": 0,"},
      {"not an object", [](const fs::path& p) { std::ofstream(p) << "[0]"; }, "[0]"},
      {"nested 100,000 deep", [](const fs::path& p) { std::ofstream(p) << deep(); }, deep()},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, ""},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, ""},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(store());
    for (const auto& copy : engine::keptAside(store().string())) fs::remove(copy);
    log->clear();
    c.make(store());
    PlatformPrefs::reload();
    EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 1), 1);
    PlatformPrefs::setInt("Is_Show_Ads", 0);
    EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 1), 0) << "the store works in memory";
    const auto copies = engine::keptAside(store().string());
    if (!c.kept.empty()) {
      EXPECT_TRUE(log->contains("kept as " + store().string() + ".corrupt"));
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(slurp(copies[0]), c.kept);
      PlatformPrefs::reload();
      EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 5), 0) << "saved in place of the damaged file";
    } else {
      EXPECT_TRUE(log->contains("can't be read")) << "said once";
      EXPECT_TRUE(copies.empty());
      EXPECT_FALSE(fs::is_regular_file(store())) << "never saved over";
      EXPECT_NE(std::find(engine::filesNotSaved().begin(), engine::filesNotSaved().end(), store().string()),
                engine::filesNotSaved().end());
    }
  }
  alarm(0);
}

// The store is written and read through the file system that saves use: the faults injected there
// reach it, as the browser's persistence does.
class Refusing : public engine::FileSystem {
 public:
  bool reads = false, writes = false;
  std::error_code open(const std::string& p, int& fd) override {
    return writes ? std::make_error_code(std::errc::no_space_on_device) : FileSystem::open(p, fd);
  }
  std::error_code openForReading(const std::string& p, int& fd) override {
    return reads ? std::make_error_code(std::errc::permission_denied) : FileSystem::openForReading(p, fd);
  }
};

TEST_F(PlatformPrefsTest, FaultsOfTheSavesFileSystemReachTheStore) {
  PlatformPrefs::setInt("Is_Show_Ads", 0);
  const std::string before = slurp(store());
  auto fs = std::make_shared<Refusing>();
  engine::FileSystem::install(fs);
  fs->writes = true;
  for (int i = 0; i < 100; ++i) PlatformPrefs::setInt("Is_Show_Ads", i);
  EXPECT_TRUE(log->contains("could not be saved: open failed: No space left on device"));
  EXPECT_EQ(log->count(engine::LogLevel::Error), 1u) << "said once";
  EXPECT_EQ(slurp(store()), before);
  fs->writes = false;
  PlatformPrefs::setInt("Is_Show_Ads", 0);
  EXPECT_TRUE(log->contains("save error above came 99 more times"));

  fs->writes = false;
  fs->reads = true;
  PlatformPrefs::reload();
  EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 1), 1);
  PlatformPrefs::setInt("Is_Show_Ads", 7);
  engine::FileSystem::install(nullptr);
  EXPECT_TRUE(log->contains("can't be read (it cannot be read: Permission denied)"));
  EXPECT_EQ(slurp(store()), before) << "a store that could not be read is never saved over";
  EXPECT_TRUE(engine::keptAside(store().string()).empty());
}

}  // namespace
