// The platform preference store's file (platform-prefs.json in the data folder): any bytes either
// read as a store whose values read back through the typed getters and survive a save and a reload,
// or are moved aside whole (platform-prefs.json.corrupt) and the store starts empty.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/core/Log.h"
#include "engine/meta/Json.h"
#include "fuzz/AssetRoot.h"

namespace {
namespace fs = std::filesystem;
fs::path dataDir() {
  static const fs::path d = [] {
    fs::path p = fuzzing::fuzzRoot() / "data";
    fs::create_directories(p);
    return p;
  }();
  return d;
}
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Application::setPersistentDataPath(dataDir());
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::PlatformPrefs;
  const fs::path file = dataDir() / "platform-prefs.json", aside = dataDir() / "platform-prefs.json.corrupt";
  std::error_code ec;
  fs::remove(aside, ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  PlatformPrefs::reload();
  PlatformPrefs::hasKey("");  // loads the file
  if (fs::exists(aside)) {
    if (slurp(aside) != bytes) __builtin_trap();  // the player's bytes are kept whole
    if (PlatformPrefs::hasKey("Is_Show_Ads")) __builtin_trap();
    return 0;
  }
  // What reads, reads the same after a save and a reload.
  const int ads = PlatformPrefs::getInt("Is_Show_Ads", 1);
  const float f = PlatformPrefs::getFloat("f", 0.5f);
  const std::string s = PlatformPrefs::getString("s", "x");
  PlatformPrefs::setString("\x02saved", "yes");  // a save of everything read
  PlatformPrefs::reload();
  if (PlatformPrefs::getInt("Is_Show_Ads", 1) != ads || PlatformPrefs::getString("s", "x") != s) __builtin_trap();
  const float back = PlatformPrefs::getFloat("f", 0.5f);
  if (!(back == f || (std::isnan(back) && std::isnan(f)))) __builtin_trap();
  if (PlatformPrefs::getString("\x02saved") != "yes") __builtin_trap();
  return 0;
}
