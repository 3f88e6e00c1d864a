// The platform preference store on disk: what a hostile or broken data folder holds in its place
// (links, FIFOs, devices, garbage) never costs the player's settings, hangs the start or writes
// outside the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/app/PlatformPrefs.h"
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

// An unreadable store starts empty, but the bytes stay beside it: a save must not destroy the
// player's settings for a fault that may be undone.
TEST_F(PlatformPrefsTest, AnUnreadableStoreIsKeptAsideAndNeverWaitedOn) {
  alarm(60);  // a hang fails the test instead of the whole run
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string kept;  // the bytes kept aside, for files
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
    fs::remove_all(store().string() + ".corrupt");
    log->clear();
    c.make(store());
    PlatformPrefs::reload();
    EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 1), 1);
    EXPECT_TRUE(log->contains("kept as " + store().string() + ".corrupt"));
    PlatformPrefs::setInt("Is_Show_Ads", 1);
    const fs::path aside = store().string() + ".corrupt";
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    if (!c.kept.empty()) {
      EXPECT_EQ(slurp(aside), c.kept);
    }
    PlatformPrefs::reload();
    EXPECT_EQ(PlatformPrefs::getInt("Is_Show_Ads", 5), 1);
  }
  alarm(0);
}

}  // namespace
