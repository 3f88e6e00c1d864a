// Which addresses the game hands to the system opener: only plain http and https addresses, so a
// tap in a store page or a data file can never start a local file, another scheme or an option.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "tests/support/World.h"

namespace {

using engine::Application;

// The opener is process state with no reset of its own: put back the one found.
class UrlCheckTest : public tamble::testing::WorldTest {
 protected:
  ~UrlCheckTest() override { Application::setUrlOpener(saved); }
  std::shared_ptr<engine::UrlOpener> saved = Application::urlOpener();
};

TEST_F(UrlCheckTest, OnlyHttpAndHttpsAddressesReachTheOpener) {
  const struct {
    std::string url;
    bool opened;
  } cases[] = {
      {"https://example.org/policy", true},
      {"http://example.org", true},
      {"https://play.example.com/store/apps/details?id=com.x&hl=en", true},
      {"", false},
      {"https://", false},
      {"http://", false},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.org", false},
      {"HTTPS://example.org", true},  // schemes are case-insensitive
      {"Http://example.org", true},
      {" https://example.org", false},
      {"httpsx://example.org", false},
      {"https:/example.org", false},
      // Forms the opener would read as a path or an option of its own.
      {"https:///etc/passwd", false},
      {"https://-n", false},
      {"http://--help", false},
      // Control bytes and spaces would split or end the address.
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {std::string("https://example.org/\0x", 22), false},
      {"https://example.org/\x7f", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    Application::setUrlOpener(opener);
    log->clear();
    EXPECT_EQ(Application::openUrl(c.url), c.opened);
    EXPECT_EQ(opener->opened(), c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    EXPECT_EQ(log->contains("refused to open"), !c.opened);
  }
}

TEST_F(UrlCheckTest, AWebAddressWithNoOpenerIsNotReportedOpened) {
  Application::setUrlOpener(nullptr);
  EXPECT_FALSE(Application::openUrl("https://example.org"));
}

}  // namespace
