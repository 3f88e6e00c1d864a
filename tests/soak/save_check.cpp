// save_check DATA_DIR: reads every save file the game left in DATA_DIR with the shipped device
// settings (plain or enciphered) and checks that each is a whole record: it decodes, is a JSON
// object of a registered record type, and holds every member of that type (the writer writes
// them all, so a torn or mixed file cannot pass; the last good copies, ".bak", too). Files the
// reader moved aside (".corrupt", ".corrupt.2", ...) fail;
// a ".tmp" or ".keep" left by a save cut short is reported, as the next start removes it. The
// platform preference store (platform-prefs.json) must be a whole JSON object; its "Round" is
// printed, so that a caller that wrote a new value each run can tell the old store from the new.
// The device settings are those of TAMBLE_ASSETS when it is set (an enciphering variant, say).
// Prints one line per file: "ok|bad|leftover <file> <bytes> <hash of the JSON text>".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "Ovaro/File/Device.h"
#include "Ovaro/File/SaveFormat.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"
#include "program/Registration.h"

namespace fs = std::filesystem;

namespace {

std::string check(const fs::path& file, const std::string& typeName, size_t& hash) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const Ovaro::Device& device = Ovaro::Device::settings();
  const Ovaro::CipherSettings cipher = device.cipherSettings();
  std::string json;
  try {
    json = Ovaro::savefile::decode(ss.str(), device.encrypt ? &cipher : nullptr);
  } catch (const std::exception& e) {
    return std::string("does not decode: ") + e.what();
  }
  hash = std::hash<std::string>{}(json);
  engine::Json j = engine::Json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "not a JSON object";
  const engine::meta::TypeInfo* type = engine::meta::findType(typeName);
  if (!type) return "no record type '" + typeName + "'";
  for (const auto& m : type->members)
    if (!j.contains(m.name)) return "member '" + m.name + "' is missing";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: save_check DATA_DIR\n";
    return 2;
  }
  program::registerTypes();
  engine::DebugLog::clearSinks();
  const char* assets = std::getenv("TAMBLE_ASSETS");
  engine::Assets::setRoot(assets && *assets ? fs::path(assets) : fs::path(TAMBLE_SOURCE_DIR) / "assets");
  int bad = 0, files = 0;
  for (const auto& entry : fs::directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    size_t hash = 0;
    if (name == "tamble.lock") continue;  // the running copy's claim on the folder
    if (ext == ".tmp" || ext == ".keep") {
      std::printf("leftover %s %ju\n", name.c_str(), static_cast<uintmax_t>(entry.file_size()));
      continue;
    }
    std::string why;
    if (name == "platform-prefs.json") {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      engine::Json j = engine::Json::parse(ss.str(), nullptr, false);
      ++files;
      if (j.is_discarded() || !j.is_object()) {
        std::printf("bad %s: not a whole JSON object\n", name.c_str());
        ++bad;
      } else {
        const auto round = j.contains("Round") && j["Round"].is_number_integer() ? j["Round"].get<long>() : -1;
        std::printf("prefs %s %ld\n", name.c_str(), round);
      }
      continue;
    }
    if (ext == ".corrupt" || name.find(".corrupt.") != std::string::npos)
      why = "the reader moved it aside as unreadable";
    else if (name.front() != '(' || name.find(')') == std::string::npos)
      why = "not a save file name";
    else
      why = check(entry.path(), name.substr(1, name.find(')') - 1), hash);
    ++files;
    if (why.empty()) {
      std::printf("ok %s %ju %zx\n", name.c_str(), static_cast<uintmax_t>(entry.file_size()), hash);
    } else {
      std::printf("bad %s: %s\n", name.c_str(), why.c_str());
      ++bad;
    }
  }
  if (files == 0) std::printf("no save files\n");
  return bad ? 1 : 0;
}
