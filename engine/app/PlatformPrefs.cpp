#include "engine/app/PlatformPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/meta/Json.h"

namespace engine {
namespace {

struct Store {
  std::mutex mutex;
  std::optional<Json> data;
};
Store& store() {
  static Store s;
  return s;
}

std::filesystem::path file() { return Application::persistentDataPath() / "platform-prefs.json"; }

Json& loaded(Store& s) {
  if (!s.data) {
    s.data = Json::object();
    std::ifstream in(file(), std::ios::binary);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      Json j = Json::parse(ss.str(), nullptr, false);
      if (j.is_object()) s.data = std::move(j);
      else DebugLog::warning("the platform preference store was unreadable; starting empty");
    }
  }
  return *s.data;
}

void save(const Json& j) {
  std::filesystem::path target = file();
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  std::string text = j.dump();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    DebugLog::error("the platform preference store could not be saved");
  }
}

template <class F>
auto withStore(F&& f) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return f(loaded(s));
}
}  // namespace

int PlatformPrefs::getInt(std::string_view key, int fallback) {
  return withStore([&](Json& j) {
    auto it = j.find(std::string(key));
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
  });
}
float PlatformPrefs::getFloat(std::string_view key, float fallback) {
  return withStore([&](Json& j) {
    auto it = j.find(std::string(key));
    return it != j.end() && it->is_number_float() ? it->get<float>() : fallback;
  });
}
std::string PlatformPrefs::getString(std::string_view key, std::string_view fallback) {
  return withStore([&](Json& j) {
    auto it = j.find(std::string(key));
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
  });
}
void PlatformPrefs::setInt(std::string_view key, int value) {
  withStore([&](Json& j) { j[std::string(key)] = value; save(j); return 0; });
}
void PlatformPrefs::setFloat(std::string_view key, float value) {
  withStore([&](Json& j) { j[std::string(key)] = static_cast<double>(value); save(j); return 0; });
}
void PlatformPrefs::setString(std::string_view key, std::string_view value) {
  withStore([&](Json& j) { j[std::string(key)] = std::string(value); save(j); return 0; });
}
bool PlatformPrefs::hasKey(std::string_view key) {
  return withStore([&](Json& j) { return j.contains(std::string(key)); });
}
void PlatformPrefs::deleteKey(std::string_view key) {
  withStore([&](Json& j) { j.erase(std::string(key)); save(j); return 0; });
}
void PlatformPrefs::deleteAll() {
  withStore([&](Json& j) { j = Json::object(); save(j); return 0; });
}
void PlatformPrefs::reload() {
  std::lock_guard lock(store().mutex);
  store().data.reset();
}

}  // namespace engine
