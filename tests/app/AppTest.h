#pragma once
// A world for the app shell: save records, configuration assets and the loader's slot forgotten,
// a recording URL opener, the transcript captured, and scene files written to a scratch assets
// folder that links the shipped assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ovaro/Audio/Audio.h"
#include "Ovaro/File/Device.h"
#include "Ovaro/File/ISerializable.h"
#include "app/Loader.h"
#include "engine/app/Application.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/Asset.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/World.h"

namespace tamble::testing {

inline void forgetProcessState() { engine::resetProcessState(); }

class AppTest : public WorldTest {
 protected:
  AppTest() {
    forgetProcessState();
    engine::Application::setUrlOpener(opener);
    engine::Transcript::setSink([this](const engine::Json& line) { transcript.push_back(line); });
  }
  ~AppTest() override {
    engine::Transcript::setSink(nullptr);
    engine::Application::setUrlOpener(std::make_shared<engine::RecordingUrlOpener>());
    world.reset();
    forgetProcessState();
#ifdef TAMBLE_SOURCE_DIR
    engine::Assets::setRoot(std::filesystem::path(TAMBLE_SOURCE_DIR) / "assets");
#endif
    engine::Assets::clearCache();
  }

  /// Makes a scratch assets folder the assets root: the shipped assets (linked), except that its
  /// scenes are these (name -> object list), listed in this order as the build.
  void useScenes(const std::vector<std::pair<std::string, engine::Json>>& scenes) {
    namespace fs = std::filesystem;
    fs::path root = assets.path();
    fs::create_directories(root / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped))
      if (fs::path link = root / entry.path().filename(); entry.path().filename() != "scenes" && !fs::exists(link))
        fs::create_symlink(entry.path(), link);
    engine::Json build = engine::Json::array();
    for (const auto& [name, objects] : scenes) {
      std::ofstream(root / "scenes" / (name + ".json")) << engine::Json{{"name", name}, {"objects", objects}}.dump(1);
      build.push_back("scenes/" + name + ".json");
    }
    std::ofstream(root / "scenes" / "build.json") << engine::Json{{"scenes", build}}.dump();
    engine::Assets::setRoot(root);
    engine::Assets::clearCache();
    engine::SceneLoader::of(*world).buildList().load();
  }

  /// A second launch: the process state and the world go, the data directory stays.
  void relaunch() {
    world->sendQuit();
    world.reset();
    forgetProcessState();
    world = std::make_unique<engine::World>();
    engine::SceneLoader::of(*world).buildList().load();
  }

  engine::SceneObject* find(const std::string& name) const {
    engine::SceneObject* found = nullptr;
    world->forEachLoaded([&](engine::SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }
  bool click(const std::string& name) {
    engine::SceneObject* o = find(name);
    return o && engine::ui::EventSystem::current().click(*o);
  }
  [[nodiscard]] std::vector<std::string> events(const std::string& kind, const std::string& field = "name") const {
    std::vector<std::string> out;
    for (const auto& l : transcript)
      if (l.value("event", "") == kind)
        out.push_back(!l.contains(field) ? "" : l[field].is_string() ? l[field].get<std::string>() : l[field].dump());
    return out;
  }
  [[nodiscard]] std::string fileText(const std::string& name) const {
    std::ifstream in(dataDir.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path shipped = std::filesystem::absolute(engine::Assets::root());  // the project's assets
  std::shared_ptr<engine::RecordingUrlOpener> opener = std::make_shared<engine::RecordingUrlOpener>();
  std::vector<engine::Json> transcript;
  TempDir assets;
};

}  // namespace tamble::testing
