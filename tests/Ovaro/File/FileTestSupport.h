#pragma once
// A world with the shipped save settings loaded afresh, every record forgotten, the real file
// system installed, and the transcript captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Ovaro/File/Device.h"
#include "Ovaro/File/ISerializable.h"
#include "Ovaro/File/Serializable.h"
#include "engine/app/ResourceLoader.h"
#include "engine/codec/Describe.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Transcript.h"
#include "tests/support/World.h"

namespace tamble::testing {

/// The settings of the openssl-made vectors in cipher_test.cpp.
inline const Ovaro::CipherSettings kVectorSettings{"01101001011010010110", "011010010110100101", "0110100101101001"};

/// Records of the save machinery's tests.
class Progress : public Ovaro::Serializable<Progress> {
 public:
  int32_t gold = 5;
  float speed = 0.1f;
  std::string name = "Ann";
  static void describe(engine::meta::TypeBuilder<Progress>& t) {
    // As if the first version had written gold alone: files with gold only still read.
    t.field("gold", &Progress::gold)
        .field("speed", &Progress::speed, engine::meta::kAddedLater)
        .field("name", &Progress::name, engine::meta::kAddedLater);
  }
};

// The nesting gives a record whose registered name contains a plus sign, which must reach the file
// name unchanged.
struct Sample {
  class Data : public Ovaro::Serializable<Data> {
   public:
    bool seen = false;
    static void describe(engine::meta::TypeBuilder<Data>& t) { t.field("seen", &Data::seen); }
  };
};

class FileTest : public WorldTest {
 protected:
  FileTest() {
    engine::meta::registerType<Progress>("Progress");
    engine::meta::registerType<Sample::Data>("Sample+Data");
    engine::FileSystem::install(nullptr);
    device = Ovaro::Device::instance().get();
    if (!device) throw std::runtime_error("assets/Resources/Device.json is missing");
    device->logType = static_cast<Ovaro::LogType>(3);
    device->saveEvent = Ovaro::SaveEvent::OnQuit;
    device->encrypt = false;
    engine::Transcript::setSink([this](const engine::Json& line) { transcript.push_back(line); });
  }
  ~FileTest() override {
    engine::Transcript::setSink(nullptr);
    engine::FileSystem::install(nullptr);
  }

  // Also turns encryption on; a caller that wants plain files has to set the flag back afterwards.
  void encipherWith(const Ovaro::CipherSettings& s) {
    device->encrypt = true;
    device->passwordHash = s.passwordHash;
    device->saltKey = s.saltKey;
    device->viKey = s.viKey;
  }

  [[nodiscard]] std::string pathOf(const std::string& name) const { return (dataDir.path() / name).string(); }
  [[nodiscard]] bool exists(const std::string& name) const { return std::filesystem::exists(dataDir.path() / name); }
  [[nodiscard]] std::string read(const std::string& name) const {
    std::ifstream in(dataDir.path() / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  /// The bytes of the latest copy of `name` kept aside as damaged ("" when there is none).
  [[nodiscard]] std::string latestAside(const std::string& name) const {
    const auto copies = engine::keptAside(pathOf(name));
    return copies.empty() ? "" : read(std::filesystem::path(copies.back()).filename().string());
  }
  // Replaces earlier content. The stream is a temporary, so the file is closed before this
  // returns.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dataDir.path() / name, std::ios::binary) << bytes;
  }
  [[nodiscard]] std::vector<std::string> lines(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : log->lines())
      if (l.level == level) out.push_back(l.text);
    return out;
  }

  Ovaro::Device* device = nullptr;
  std::vector<engine::Json> transcript;
};

}  // namespace tamble::testing
