/*
 * Gives each test a temporary folder and a world on reset process-wide state. Order matters: the
 * reset comes first, then the asset root, log sink and data path, then the preferences are
 * reloaded, and the world is built last. Tear-down drops the world before the state is reset
 * again.
 */
#include "tests/support/World.h"

#include <fstream>
#include <random>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/PlatformPrefs.h"
#include "engine/app/Random.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"

namespace tamble::testing {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("tamble-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

WorldTest::WorldTest() {
  engine::resetProcessState();
#ifdef TAMBLE_SOURCE_DIR
  engine::Assets::setRoot(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets");
#endif
  engine::DebugLog::clearSinks();
  engine::DebugLog::addSink(log);
  engine::Application::setPersistentDataPath(dataDir.path());
  engine::PlatformPrefs::reload();
  engine::Random::seed(1);
  world = std::make_unique<engine::World>();
}

WorldTest::~WorldTest() {
  world.reset();
  engine::resetProcessState();
  engine::DebugLog::clearSinks();
}

}  // namespace tamble::testing
