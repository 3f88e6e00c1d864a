#pragma once
// Application services: the persistent data directory, the URL opener, the running platform.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/History.h"

namespace engine {

/// Opens web addresses; backends provide one (the desktop starts the system browser,
/// headless runs record the request).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

/// Starts xdg-open (or `open` on macOS) directly, without a shell.
class SystemUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

/// Keeps the addresses it was asked to open.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
  /// The latest addresses handed over, oldest first.
  [[nodiscard]] std::vector<std::string> opened() const;

 private:
  mutable std::mutex mutex_;
  History<std::string> opened_{512};  // the latest addresses: a long run keeps no more
};

class Application {
 public:
  /// The per-application folder for files: --data-dir, else $TAMBLE_DATA_DIR, else
  /// $XDG_DATA_HOME/tamble, else ~/.local/share/tamble. Made on first use.
  static const std::filesystem::path& dataFolder();
  static void setPersistentDataPath(std::filesystem::path dir);

  /// Opens an http or https address through the installed opener; anything else is refused
  /// with a warning. Returns whether it was handed over.
  static bool openUrl(const std::string& url);
  static void setUrlOpener(std::shared_ptr<UrlOpener> opener);
  static std::shared_ptr<UrlOpener> urlOpener();
  /// True for well-formed http:// and https:// addresses without control characters.
  static bool isWebAddress(const std::string& url);

  /// "headless" or "desktop"; set by the program.
  static const std::string& platform();
  static void setPlatform(std::string name);
};

}  // namespace engine
