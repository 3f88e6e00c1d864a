#pragma once
// A private assets folder for the data-file fuzzers: the input is written to one file in it, and the
// project's real asset files are linked in file by file (never whole folders, so nothing is ever
// written into the source tree), and a fuzzed file can name them the way shipped files do. On
// /dev/shm when there is one: each run writes the file once. The folder goes when the fuzzer exits;
// folders that killed fuzzers left behind are removed by the next one to start.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Asset.h"

namespace fuzzing {

namespace detail {
inline std::filesystem::path& rootSlot() {
  static std::filesystem::path p;
  return p;
}
inline void removeRoot() {
  std::error_code ec;
  if (!rootSlot().empty()) std::filesystem::remove_all(rootSlot(), ec);
}
inline std::filesystem::path base() {
  namespace fs = std::filesystem;
  return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}
// Folders of fuzzers that have ended (killed, or stopped by a signal before their exit handlers ran).
inline void removeAbandoned() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(base(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("tamble-fuzz-", 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + 12, nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code rm;
      fs::remove_all(it->path(), rm);
    }
  }
}
}  // namespace detail

/// The fuzzer's own folder (made on first use), holding assets/ and data/.
inline std::filesystem::path fuzzRoot() {
  static const std::filesystem::path root = [] {
    namespace fs = std::filesystem;
    detail::removeAbandoned();
    fs::path dir = detail::base() / ("tamble-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    detail::rootSlot() = dir;
    std::atexit(detail::removeRoot);
    return dir;
  }();
  return root;
}

inline std::filesystem::path assetRoot() {
  static const std::filesystem::path root = [] {
    namespace fs = std::filesystem;
    fs::path dir = fuzzRoot() / "assets";
    const fs::path real = fs::path(TAMBLE_SOURCE_DIR) / "assets";
    for (const char* folder : {"scenes", "templates", "sprites", "sounds", "materials", "Resources"}) {
      fs::create_directories(dir / folder);
      if (!fs::is_directory(real / folder)) continue;
      for (const auto& entry : fs::directory_iterator(real / folder)) {
        if (entry.is_directory())
          fs::create_directory_symlink(entry.path(), dir / folder / entry.path().filename());
        else
          fs::create_symlink(entry.path(), dir / folder / entry.path().filename());
      }
    }
    engine::Assets::setRoot(dir);
    return dir;
  }();
  return root;
}

/// Writes the input as `relative` below the fuzzing root. A link to a shipped file of that name is
/// removed first, so the input replaces it without ever writing into the source tree.
inline void writeAsset(const std::string& relative, const uint8_t* data, size_t size) {
  const std::filesystem::path p = assetRoot() / relative;
  if (std::filesystem::is_symlink(p)) std::filesystem::remove(p);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzing
