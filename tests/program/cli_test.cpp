// The program as a user runs it: bad flag values, bad data and hostile files each end the run with
// a message that says what is wrong and an exit code that says what kind of fault it is (2: the
// command line, 3: the data), never with a crash, a hang or a run that reports success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PngFiles.h"
#include "tests/support/World.h"
#include "tools/AudioEncode.h"

namespace {

namespace fs = std::filesystem;
using tamble::testing::slurp;
using tamble::testing::TempDir;

struct Outcome {
  int rc = -1;
  std::string out, err;
};

// Runs the game with `args` (headless, quiet unless asked) and at most 60 s of wall time.
Outcome tamble(std::vector<std::string> args, const fs::path& assets = fs::path(TAMBLE_SOURCE_DIR) / "assets") {
  TempDir io;
  const fs::path out = io.path() / "out", err = io.path() / "err";
  args.insert(args.begin(), TAMBLE_PROGRAM);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TAMBLE_ASSETS", assets.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
        e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome r;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.err = "(killed after 60 s)";
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// The project's assets with one file replaced (or added): every other file is a link to the real one.
class Assets {
 public:
  Assets(const std::string& rel, const std::string& bytes) {
    const fs::path real = fs::path(TAMBLE_SOURCE_DIR) / "assets";
    for (const auto& e : fs::recursive_directory_iterator(real)) {
      const fs::path to = dir.path() / fs::relative(e.path(), real);
      if (e.is_directory())
        fs::create_directories(to);
      else
        fs::create_symlink(e.path(), to);
    }
    fs::remove(dir.path() / rel);
    std::ofstream(dir.path() / rel, std::ios::binary) << bytes;
  }
  [[nodiscard]] const fs::path& path() const { return dir.path(); }

 private:
  TempDir dir;
};

struct Case {
  const char* what;
  std::vector<std::string> args;
  int rc;
  const char* says;
};

void expect(const Case& c, const Outcome& r) {
  EXPECT_EQ(r.rc, c.rc) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  for (char ch : r.err) EXPECT_FALSE(ch == '\x1b' || ch == '\x07') << "a raw control byte reached the terminal";
}

TEST(CommandLine, ValuesARunCannotUseAreRefused) {
  TempDir data;
  const std::string d = data.path().string();
  const Case cases[] = {
      {"NaN seconds", {"--headless", "--seconds", "nan"}, 2, "--seconds"},
      {"seconds past any run", {"--headless", "--seconds", "1e18"}, 2, "--seconds takes a number from"},
      {"no seconds", {"--headless", "--seconds", "0"}, 2, "--seconds takes a number from 0.001 to 1000000, got 0"},
      {"a negative seed",
       {"--headless", "--seed", "-1"},
       2,
       "--seed takes a whole number from 0 to 18446744073709551615"},
      {"a seed past 64 bits", {"--headless", "--seed", "18446744073709551616"}, 2, "got '18446744073709551616'"},
      {"a seed with junk", {"--headless", "--seed", "12abc"}, 2, "--seed takes a whole number"},
      {"NaN frame rate", {"--headless", "--fps", "nan"}, 2, "--fps takes a number from 1 to 1000, got nan"},
      {"NaN accuracy", {"--headless", "--autoplay", "--accuracy", "nan"}, 2, "--accuracy"},
      {"an empty data folder", {"--headless", "--data-dir", ""}, 2, "--data-dir needs a folder name"},
      {"a pref that is not UTF-8", {"--headless", "--data-dir", d, "--pref", "K\xff=1"}, 2, "must be UTF-8"},
      {"a pref value that is not UTF-8", {"--headless", "--data-dir", d, "--pref", "K=\xc3\x28"}, 2, "must be UTF-8"},
      {"an integer past 32 bits",
       {"--headless", "--data-dir", d, "--pref", "Is_Show_Ads=4294967296"},
       2,
       "an integer preference holds -2147483648 to 2147483647"},
      {"NaN float", {"--headless", "--data-dir", d, "--pref", "F=nan"}, 2, "finite number"},
      {"a float past a float", {"--headless", "--data-dir", d, "--pref", "F=1e40"}, 2, "beyond what a float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect(c, tamble(c.args));
  }
  // Nothing refused was written.
  EXPECT_FALSE(fs::exists(data.path() / "platform-prefs.json"));
}

// A --script that is a device, or too long, or echoes control bytes.
TEST(CommandLine, ScriptsAreBoundedAndTheirErrorsEscaped) {
  TempDir dir;
  const fs::path longScript = dir.path() / "long.script";
  {
    std::ofstream out(longScript);
    for (int i = 0; i < 30000; ++i) out << "1 pause\n";
  }
  const fs::path evil = dir.path() / "evil.script";
  std::ofstream(evil) << "1 \x1b]0;owned\x07 x\n";
  const Case cases[] = {
      {"a device", {"--headless", "--script", "/dev/zero"}, 1, "is not a regular file"},
      {"too many lines", {"--headless", "--script", longScript.string()}, 1, "more than 20000 lines"},
      {"control bytes", {"--headless", "--script", evil.string()}, 1, "\\x1B]0;owned\\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect(c, tamble(c.args));
  }
}

// A member nested 100,000 deep, then another: past every reader's nesting limit.
std::string deep() { return R"({"type": )" + std::string(100000, '[') + std::string(100000, ']') + R"(, "x": 1})"; }

// Bad data anywhere the game reads it is "bad data" naming the file, exit 3, at once: never a crash,
// and never a game that stands still and ends with 0.
TEST(CommandLine, BadDataEndsTheRunNamingTheFile) {
  const struct {
    const char* what;
    const char* rel;
    std::string bytes;
    const char* says;
    bool fifo = false;  // the file is replaced by a FIFO that nothing writes
  } cases[] = {
      {"a component type as a configuration asset", "Resources/Device.json", R"({"type": "Transform"})",
       "Resources/Device.json"},
      {"another asset's type", "Resources/Device.json", R"({"type": "Ovaro.Audio"})", "expected a 'Ovaro.Device'"},
      {"a configuration asset nested 100,000 deep", "Resources/Audio.json", deep(), "Resources/Audio.json"},
      {"a scene nested 100,000 deep", "scenes/MHome.json", deep(), "scenes/MHome.json"},
      {"a template nested 100,000 deep", "templates/HomeExtras.json", deep(), "templates/HomeExtras.json"},
      {"a garbage note sprite", "sprites/note_left.png", "not a PNG at all", "sprites/note_left.png"},
      {"an empty note sprite", "sprites/note_left.png", "", "sprites/note_left.png"},
      {"a garbage lane cue", "sounds/left.wav", "not a WAV at all", "left.wav"},
      {"a FIFO in place of a lane cue", "sounds/left.wav", "", "left.wav", true},
      {"a FIFO in place of a note sprite", "sprites/note_left.png", "", "sprites/note_left.png", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Assets assets(c.rel, c.bytes);
    if (c.fifo) {
      fs::remove(assets.path() / c.rel);
      ASSERT_EQ(mkfifo((assets.path() / c.rel).c_str(), 0600), 0);
    }
    TempDir data;
    Outcome r =
        tamble({"--headless", "--autoplay", "--seconds", "30", "--data-dir", data.path().string()}, assets.path());
    EXPECT_EQ(r.rc, 3) << r.err;
    EXPECT_NE(r.err.find("bad data"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A sprite whose file is sound around pixels that do not inflate loads (its pixels wait for a draw),
// and is bad data naming the file when a screenshot draws it (the home screen's panels, at 3 s).
TEST(CommandLine, PixelsThatCannotBeDecodedAreBadDataWhenDrawn) {
  const std::vector<uint8_t> png =
      tamble::testing::pngOf({{"IHDR", tamble::testing::ihdr(2, 2)}, {"IDAT", {1, 2, 3, 4}}, {"IEND", {}}});
  Assets assets("sprites/panel.png", std::string(png.begin(), png.end()));
  TempDir data;
  Outcome r = tamble(
      {"--quiet", "--screenshot", (data.path() / "shot.png").string(), "--at", "3", "--data-dir", data.path().string()},
      assets.path());
  if (r.err.find("does not have") != std::string::npos) GTEST_SKIP() << "a build without the desktop renderer";
  EXPECT_EQ(r.rc, 3) << r.err;
  EXPECT_NE(r.err.find("bad data"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("sprites/panel.png"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(data.path() / "shot.png"));
}

// A platform-prefs.json that is a FIFO would stop the start for ever.
TEST(CommandLine, AFifoInTheDataFolderDoesNotHangTheStart) {
  TempDir data;
  ASSERT_EQ(mkfifo((data.path() / "platform-prefs.json").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((data.path() / "(Ovaro.PlayerPrefs).ea").c_str(), 0600), 0);
  Outcome r = tamble({"--headless", "--seconds", "3", "--data-dir", data.path().string()});
  EXPECT_EQ(r.rc, 0) << r.err;
}

// A run that could not save the player's progress does not end with 0.
TEST(CommandLine, ARunWhoseLastSaveFailedSaysSo) {
  TempDir data;
  fs::create_directories(data.path() / "(ProgressTamble).ea" / "inside");
  Outcome r = tamble({"--headless", "--autoplay", "--seconds", "5", "--data-dir", data.path().string()});
  EXPECT_EQ(r.rc, 4) << r.err;
  EXPECT_NE(r.err.find("the last save of " + (data.path() / "(ProgressTamble).ea").string() + " failed"),
            std::string::npos)
      << r.err;
}

// One copy of the game per data folder: a second one refuses to start and touches nothing; a copy
// that was killed leaves nothing that stops the next.
TEST(CommandLine, ASecondCopyOnAFolderInUseRefusesAndAKilledOneNeverBlocks) {
  TempDir data;
  const fs::path lock = data.path() / "tamble.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Another copy: holds the folder as the game does, until it is killed.
  const pid_t other = fork();
  if (other == 0) {
    int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    const std::string pid = std::to_string(getpid()) + "\n";
    (void)!write(fd, pid.data(), pid.size());
    (void)!write(ready[1], "x", 1);
    for (;;) pause();
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  Outcome r = tamble({"--headless", "--seconds", "1", "--data-dir", data.path().string(), "--pref", "K=1"});
  EXPECT_EQ(r.rc, 5) << r.err;
  EXPECT_NE(r.err.find("is in use by another copy of the game (process " + std::to_string(other) + ")"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(data.path() / "platform-prefs.json")) << "nothing was written";

  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  r = tamble({"--headless", "--seconds", "1", "--data-dir", data.path().string(), "--pref", "K=1"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(fs::exists(data.path() / "platform-prefs.json"));
}

TEST(CommandLine, AScreenshotThatCannotBeWrittenIsAnErrorEvenWhenQuiet) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir data;
  Outcome r = tamble({"--quiet", "--screenshot", "/dev/full", "--at", "0.5", "--data-dir", data.path().string()});
  if (r.err.find("does not have") != std::string::npos) GTEST_SKIP() << "a build without the desktop renderer";
  EXPECT_NE(r.rc, 0);
  EXPECT_EQ(r.err.find("written"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// --week and --classic start straight into play; a chart file that cannot be used is bad data.
TEST(CommandLine, WeekAndClassicStartStraightIntoPlayAndABadChartIsBadData) {
  TempDir data;
  const std::string d = data.path().string();
  Outcome week = tamble({"--headless", "--week", "2", "--difficulty", "hard", "--autoplay", "--accuracy", "1",
                         "--events", "--seconds", "12", "--data-dir", d});
  EXPECT_EQ(week.rc, 0) << week.err;
  EXPECT_NE(week.out.find(R"("event":"chart","week":1,"difficulty":"Hard","notes":)"), std::string::npos) << week.out;
  EXPECT_NE(week.out.find(R"("event":"pass")"), std::string::npos);
  EXPECT_EQ(week.out.find(R"("event":"miss")"), std::string::npos) << "the bot at accuracy 1 misses nothing";

  Outcome classic = tamble({"--headless", "--classic", "--events", "--seconds", "3", "--data-dir", d});
  EXPECT_EQ(classic.rc, 0) << classic.err;
  EXPECT_NE(classic.out.find(R"("event":"week_begun","week":0)"), std::string::npos) << classic.out;
  EXPECT_EQ(classic.out.find(R"("event":"chart")"), std::string::npos);

  // The option parser refuses these, with its own exit codes.
  const Case refused[] = {
      {"a week past the season", {"--headless", "--week", "7"}, 0, "--week"},
      {"a difficulty without a week", {"--headless", "--difficulty", "hard"}, 0, "--difficulty"},
      {"an unknown difficulty", {"--headless", "--week", "1", "--difficulty", "extreme"}, 0, "--difficulty"},
      {"both", {"--headless", "--week", "1", "--classic"}, 0, "--classic"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const Outcome r = tamble(c.args);
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }

  Assets assets("charts/week0.chart",
                "tamble-chart 1\ntitle T\nmusic score:week0\nlength 9\nbpm 0 100\nchart Easy 1\n1 Middle\n");
  Outcome bad = tamble({"--headless", "--week", "1", "--seconds", "3", "--data-dir", d}, assets.path());
  EXPECT_EQ(bad.rc, 3) << bad.err;
  EXPECT_NE(bad.err.find("charts/week0.chart:7: field 'lane'"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

// A player's songs folder played end to end: the listing, the two faults each left out with one
// line that names the file, and one imported song played by the bot, its music decoded and mixed.
TEST(CommandLine, ASongOfTheSongsFolderPlaysWithItsMusicAndTheFaultyOnesAreNamed) {
  TempDir data, songsDir;
  const fs::path root = songsDir.path();
  fs::create_directories(root / "Pack/Tune");
  std::ofstream(root / "Pack/Tune/tune.sm") << "#TITLE:Tune;\n#MUSIC:tune.ogg;\n#OFFSET:-0.5;\n#BPMS:0=120;\n"
                                               "#STOPS:2=0.25;\n#NOTES:dance-single:me:Hard:4:0:\n"
                                               "1000\n0100\n0010\n0001\n,\n2000\n0000\n3000\n1001\n;\n";
  std::vector<float> tone(44100 * 6);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * static_cast<float>(std::sin(0.06 * static_cast<double>(i)));
  const std::vector<uint8_t> ogg = tools::encodeOggVorbis(tone, 1, 44100);
  std::ofstream(root / "Pack/Tune/tune.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  fs::create_directories(root / "Broken");
  std::ofstream(root / "Broken/broken.sm") << "#TITLE:Broken;\n#BPMS:0=120;\n#NOTES:dance-single:x:Easy:1:0:\n100\n;\n";
  fs::create_directories(root / "Noise");
  std::ofstream(root / "Noise/noise.sm")
      << "#TITLE:Noise;\n#MUSIC:noise.mp3;\n#BPMS:0=120;\n#NOTES:dance-single:x:Easy:1:0:1000;\n";
  std::ofstream(root / "Noise/noise.mp3") << std::string(3000, '\0');

  const Outcome r = tamble({"--headless", "--events", "--songs", root.string(), "--song", "tune", "--autoplay",
                            "--accuracy", "1", "--seconds", "6", "--data-dir", data.path().string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find(R"("event":"song","title":"Tune","artist":"","pack":"Pack","file":"Pack/Tune/tune.sm")"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("event":"song refused","file":"Broken/broken.sm:4","reason":"a row of 3 columns)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("event":"song refused","file":"Noise/noise.mp3")"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("songs: Noise/noise.mp3: "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(R"("event":"chart","week":-1,"difficulty":"Hard","notes":7,"holds":1,"title":"Tune")"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("event":"music","clip":"tune")"), std::string::npos) << r.out;
  size_t passes = 0;
  for (size_t at = r.out.find(R"("event":"pass")"); at != std::string::npos;
       at = r.out.find(R"("event":"pass")", at + 1))
    ++passes;
  EXPECT_EQ(passes, 7u);
  EXPECT_EQ(r.out.find(R"("event":"miss")"), std::string::npos) << "the bot at accuracy 1 misses nothing";
  EXPECT_NE(r.out.find(R"("event":"song_cleared","week":-1,"difficulty":"Hard","grade")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("fullCombo":true)"), std::string::npos) << r.out;

  const Outcome missing = tamble({"--headless", "--songs", root.string(), "--song", "Nothing Like It"});
  EXPECT_EQ(missing.rc, 2);
  EXPECT_NE(missing.err.find("no such song"), std::string::npos) << missing.err;
  const Outcome noChart = tamble({"--headless", "--songs", root.string(), "--song", "Tune", "--difficulty", "Easy"});
  EXPECT_EQ(noChart.rc, 2);
  EXPECT_NE(noChart.err.find(R"("Tune" has "Hard")"), std::string::npos) << noChart.err;
}

}  // namespace
