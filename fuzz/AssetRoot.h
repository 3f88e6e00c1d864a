#pragma once
// A private assets folder for the data-file fuzzers: the input is written to one file in it, and the
// project's real asset files are linked in file by file (never whole folders, so nothing is ever
// written into the source tree), and a fuzzed file can name them the way shipped files do. On
// /dev/shm when there is one: each run writes the file once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Asset.h"

namespace fuzzing {

inline std::filesystem::path assetRoot() {
  static const std::filesystem::path root = [] {
    namespace fs = std::filesystem;
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("tamble-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path real = fs::path(TAMBLE_SOURCE_DIR) / "assets";
    for (const char* folder : {"scenes", "templates", "sprites", "sounds", "materials", "Resources"}) {
      fs::create_directories(dir / folder);
      if (!fs::is_directory(real / folder)) continue;
      for (const auto& entry : fs::directory_iterator(real / folder)) {
        if (entry.is_directory()) fs::create_directory_symlink(entry.path(), dir / folder / entry.path().filename());
        else fs::create_symlink(entry.path(), dir / folder / entry.path().filename());
      }
    }
    engine::Assets::setRoot(dir);
    return dir;
  }();
  return root;
}

/// Writes the input as `relative` below the fuzzing root; callers use names no shipped file has.
inline void writeAsset(const std::string& relative, const uint8_t* data, size_t size) {
  std::ofstream out(assetRoot() / relative, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzing
