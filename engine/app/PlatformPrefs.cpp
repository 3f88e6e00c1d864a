#include "engine/app/PlatformPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/meta/Json.h"
#include "engine/meta/JsonText.h"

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

std::filesystem::path file() { return Application::dataFolder() / "platform-prefs.json"; }

// A handful of settings; a file past this size is not one the store wrote.
constexpr size_t kMaxBytes = size_t{1} << 20;

Json& loaded(Store& s) {
  if (!s.data) {
    s.data = Json::object();
    const std::string path = file().string();
    removeStaleTemps(path, {".tmp"});
    std::string text;
    std::string why;
    if (std::error_code ec = readRegularFile(path, text, kMaxBytes)) {
      if (ec != std::errc::no_such_file_or_directory) why = "it " + describeReadError(ec, kMaxBytes);
    } else if (Json j; !parseJson(text, j, why)) {
      why = "it is " + why;
    } else if (j.is_object()) {
      s.data = std::move(j);
    } else {
      why = "it is not a JSON object";
    }
    if (!why.empty()) {
      // The player's settings stay on disk for recovery; the next save must not replace them.
      const std::string aside = path + ".corrupt";
      if (std::rename(path.c_str(), aside.c_str()) == 0)
        DebugLog::warning("the platform preference store was unreadable (" + why + "); it is kept as " + aside +
                          " and the store starts empty");
      else
        DebugLog::warning("the platform preference store was unreadable (" + why + ") and could not be moved aside (" +
                          std::strerror(errno) + "); the store starts empty");
    }
  }
  return *s.data;
}

void save(const Json& j) {
  const std::string target = file().string();
  // A name of our own, made new: two games on one folder never share a temporary, and a link
  // planted in the folder is never written through.
  const std::string tmp = uniqueTempPath(target, ".tmp");
  const std::string text = j.dump();
  int fd = -1;
  int err = createNewFile(tmp, fd).value();
  for (size_t done = 0; !err && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      err = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (fd >= 0 && ::close(fd) != 0 && !err) err = errno;
  if (!err && std::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    const std::string why = std::strerror(err);
    if (fd >= 0) ::unlink(tmp.c_str());  // only a file that this save made
    DebugLog::error("the platform preference store could not be saved: " + why);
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
    // A number the type cannot hold as written (edited by hand, or by another program) is no
    // value of it: never one cut to 32 bits, nor a float narrowed past its range.
    if (it == j.end() || !it->is_number_integer()) return fallback;
    if (it->is_number_unsigned()) {
      const auto u = it->get<uint64_t>();
      return u <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : fallback;
    }
    const auto i = it->get<int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? static_cast<int>(i)
                                                                                        : fallback;
  });
}
float PlatformPrefs::getFloat(std::string_view key, float fallback) {
  return withStore([&](Json& j) {
    auto it = j.find(std::string(key));
    if (it == j.end() || !it->is_number_float()) return fallback;
    const double d = it->get<double>();
    return std::fabs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d) : fallback;
  });
}
std::string PlatformPrefs::getString(std::string_view key, std::string_view fallback) {
  return withStore([&](Json& j) {
    auto it = j.find(std::string(key));
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
  });
}
void PlatformPrefs::setInt(std::string_view key, int value) {
  withStore([&](Json& j) {
    j[std::string(key)] = value;
    save(j);
    return 0;
  });
}
void PlatformPrefs::setFloat(std::string_view key, float value) {
  withStore([&](Json& j) {
    j[std::string(key)] = static_cast<double>(value);
    save(j);
    return 0;
  });
}
void PlatformPrefs::setString(std::string_view key, std::string_view value) {
  withStore([&](Json& j) {
    j[std::string(key)] = std::string(value);
    save(j);
    return 0;
  });
}
bool PlatformPrefs::hasKey(std::string_view key) {
  return withStore([&](Json& j) { return j.contains(std::string(key)); });
}
void PlatformPrefs::deleteKey(std::string_view key) {
  withStore([&](Json& j) {
    j.erase(std::string(key));
    save(j);
    return 0;
  });
}
void PlatformPrefs::deleteAll() {
  withStore([&](Json& j) {
    j = Json::object();
    save(j);
    return 0;
  });
}
void PlatformPrefs::reload() {
  std::lock_guard lock(store().mutex);
  store().data.reset();
}

}  // namespace engine
