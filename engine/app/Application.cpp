#include "engine/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace engine {
namespace {
struct State {
  std::mutex mutex;
  std::filesystem::path dataDir;
  std::shared_ptr<UrlOpener> opener = std::make_shared<RecordingUrlOpener>();
  std::string platform = "headless";
};
State& state() {
  // no reset: the program's start-up facts (platform, data folder), set before any world
  static State s;
  return s;
}

// A variable set to the empty string counts as unset. With only HOME=/home/a the result is
// /home/a/.local/share/tamble.
std::filesystem::path defaultDataDir() {
  if (const char* d = std::getenv("TAMBLE_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tamble";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/tamble";
  return std::filesystem::temp_directory_path() / "tamble";
}
}  // namespace

bool SystemUrlOpener::open(const std::string& url) {
#ifdef __APPLE__
  const char* tool = "open";
#else
  const char* tool = "xdg-open";
#endif
  // The address is one argument of a program started directly: no shell ever parses it.
  char* argv[] = {const_cast<char*>(tool), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid;
  // posix_spawnp looks the tool up in PATH and returns its error directly; success means the tool
  // was started, not that a page opened.
  if (posix_spawnp(&pid, tool, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener may run for a while (it can wait for the browser); a thread of its own waits for it,
  // so the frame never blocks and no tap leaves a zombie behind.
  std::thread([pid] {
    // The pid is captured by value because this detached thread can outlive the call.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool RecordingUrlOpener::open(const std::string& url) {
  std::lock_guard lock(mutex_);
  opened_.push(url);
  return true;
}
std::vector<std::string> RecordingUrlOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_.items();
}

const std::filesystem::path& Application::dataFolder() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.dataDir.empty()) s.dataDir = defaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(s.dataDir, ec);
  return s.dataDir;
}

void Application::setPersistentDataPath(std::filesystem::path dir) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.dataDir = std::move(dir);
}

bool Application::isWebAddress(const std::string& url) {
  // Schemes are case-insensitive: "HTTPS://" is as much a web address as "https://".
  auto starts = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  size_t scheme = starts("https://") ? 8 : starts("http://") ? 7 : 0;
  if (scheme == 0 || url.size() <= scheme) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return url[scheme] != '/' && url[scheme] != '-';
}

bool Application::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    DebugLog::warning("refused to open an address that is not http or https");
    return false;
  }
  // Our own shared_ptr keeps the opener alive if another is installed meanwhile, and open() runs
  // without the state lock held.
  auto opener = urlOpener();
  return opener && opener->open(url);
}

void Application::setUrlOpener(std::shared_ptr<UrlOpener> opener) {
  std::lock_guard lock(state().mutex);
  state().opener = std::move(opener);
}
std::shared_ptr<UrlOpener> Application::urlOpener() {
  std::lock_guard lock(state().mutex);
  return state().opener;
}

const std::string& Application::platform() { return state().platform; }
void Application::setPlatform(std::string name) { state().platform = std::move(name); }

}  // namespace engine
