// The system URL opener starts the desktop's opener program directly and leaves no child behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "tests/support/World.h"

namespace {

/// Children of this process that still have an entry in the process table (zombies included).
int childrenOfThisProcess() {
  int n = 0;
  const std::string me = std::to_string(getpid());
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces, so read after its closing bracket.
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::string state, ppid;
    std::istringstream rest(line.substr(close + 1));
    rest >> state >> ppid;
    if (ppid == me) ++n;
  }
  return n;
}

TEST(UrlOpener, EachOpenStartsTheOpenerWithTheAddressAndReapsIt) {
  tamble::testing::TempDir bin;
#ifdef __APPLE__
  const char* tool = "open";
#else
  const char* tool = "xdg-open";
#endif
  const auto out = bin.path() / "opened";
  {
    std::ofstream script(bin.path() / tool);
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << out.string() << "'\n";
  }
  std::filesystem::permissions(bin.path() / tool, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (bin.path().string() + ":" + saved).c_str(), 1);

  const int before = childrenOfThisProcess();
  engine::SystemUrlOpener opener;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(opener.open("https://example.org/policy?tap=" + std::to_string(i)));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (childrenOfThisProcess() > before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  setenv("PATH", saved.c_str(), 1);

  EXPECT_EQ(childrenOfThisProcess(), before) << "every opener that has ended is reaped";
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("https://example.org/policy?tap=0\n"), std::string::npos);
  EXPECT_NE(all.find("https://example.org/policy?tap=2\n"), std::string::npos);
}

}  // namespace
