// How a log line is rendered: rich-text tags stripped for plain sinks, colours as ANSI escapes for
// a terminal, and files that carry the level but none of the tags.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/World.h"

namespace {

using engine::DebugLog;

TEST(LogRendering, StripTagsRemovesOnlyTheKnownTags) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"<color=red>Miss</color> at 3", "Miss at 3"},
      {"<b>bold</b> <i>it</i> <size=20>big</size>", "bold it big"},
      {"<color=#FF8000AA>a<color=blue>b</color>c</color>", "abc"},
      // Text that only looks like markup is the player's or the game's own and stays.
      {"a < b and c > d", "a < b and c > d"},
      {"<note id=3>", "<note id=3>"},
      {"unclosed <color=red", "unclosed <color=red"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DebugLog::stripTags(c.in), c.out);
  }
}

TEST(LogRendering, ToAnsiColoursNamedAndHexAndRestoresTheOuterColour) {
  const std::string red = "\x1b[38;2;255;0;0m", blue = "\x1b[38;2;0;0;255m", reset = "\x1b[0m";
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"<color=red>x</color>", red + "x" + reset},
      {"<color=\"blue\">x</color>", blue + "x" + reset},
      {"<color=#10A0FF>x</color>", "\x1b[38;2;16;160;255mx" + reset},
      {"<color=#10A0FF80>x</color>", "\x1b[38;2;16;160;255mx" + reset},
      // A nested colour ends back in the outer one, not in the terminal's default.
      {"<color=red>a<color=blue>b</color>c</color>", red + "a" + blue + "b" + reset + red + "c" + reset},
      // A colour left open is closed at the end of the line so it never bleeds into the next.
      {"<color=red>open", red + "open" + reset},
      {"<b>bold</b>", "bold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DebugLog::toAnsi(c.in), c.out);
  }
}

TEST(LogRendering, AFileSinkWritesTheLevelAndPlainTextOfEachLine) {
  tamble::testing::TempDir dir;
  const auto path = (dir.path() / "game.log").string();
  {
    engine::FileLogSink sink(path);
    sink.write({engine::LogLevel::Info, "<color=green>Week 2</color>"});
    sink.write({engine::LogLevel::Warning, "<b>slow</b> frame"});
    sink.write({engine::LogLevel::Error, "bad <i>data</i>"});
  }
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "Week 2\nwarning: slow frame\nerror: bad data\n");
}

}  // namespace
