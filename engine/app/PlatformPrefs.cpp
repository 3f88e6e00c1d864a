#include "engine/app/PlatformPrefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/meta/Json.h"
#include "engine/meta/JsonText.h"

namespace engine {
namespace {

struct Store {
  std::mutex mutex;
  std::optional<Json> data;
  bool withheld = false;  // the file could not be read: the store lives in memory only
  std::string failure;    // the latest save's error, said once however often it repeats
  long repeats = 0;
};
Store& store() {
  // no reset: the store mirrors its file, which a fresh process reads the same way
  static Store s;
  return s;
}

std::filesystem::path file() { return Application::dataFolder() / "platform-prefs.json"; }

// A handful of settings; a file past this size is not one the store wrote.
constexpr size_t kMaxBytes = size_t{1} << 20;

Json& loaded(Store& s) {
  if (!s.data) {
    s.data = Json::object();
    s.withheld = false;
    const std::string path = file().string();
    const std::shared_ptr<FileSystem> fs = FileSystem::current();
    removeLeftovers(*fs, path);
    std::string text;
    std::string why;
    if (std::error_code ec = fs->read(path, text, kMaxBytes)) {
      if (ec != std::errc::no_such_file_or_directory) {
        // Not damage: the settings may be whole and readable next time. Never saved over.
        s.withheld = true;
        DebugLog::error("the platform preference store can't be read (it " + describeReadError(ec, kMaxBytes) +
                        "); it is left as it is, and the store runs from its defaults in memory and is not "
                        "saved this run");
      }
    } else if (Json j; !parseJson(text, j, why)) {
      why = "it is " + why;
    } else if (j.is_object()) {
      s.data = std::move(j);
    } else {
      why = "it is not a JSON object";
    }
    if (!why.empty()) {
      // The player's settings stay on disk for recovery; the next save must not replace them.
      std::error_code ec;
      const std::string aside = keepAside(*fs, path, ec);
      if (!aside.empty()) {
        DebugLog::warning("the platform preference store was unreadable (" + why + "); it is kept as " + aside +
                          " and the store starts empty");
      } else {
        s.withheld = true;
        DebugLog::warning("the platform preference store was unreadable (" + why + ") and could not be moved aside (" +
                          ec.message() + "); the store starts empty and is not saved this run");
      }
    }
  }
  return *s.data;
}

void save(Store& s) {
  const std::string path = file().string();
  if (s.withheld) {
    noteSaveOutcome(path, false);  // said when it was read
    return;
  }
  std::string failure;
  try {
    replaceFile(*FileSystem::current(), path, s.data->dump());
  } catch (const SaveError& e) {
    failure = e.what();
  }
  noteSaveOutcome(path, failure.empty());
  if (!failure.empty() && failure == s.failure) {
    ++s.repeats;
    return;
  }
  if (s.repeats > 0)
    DebugLog::error("the platform preference store's save error above came " + std::to_string(s.repeats) +
                    " more time" + (s.repeats == 1 ? "" : "s"));
  s.failure = failure;
  s.repeats = 0;
  if (!failure.empty()) DebugLog::error("the platform preference store could not be saved: " + failure);
}

template <class F>
auto withStore(F&& f) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return f(loaded(s), s);
}
}  // namespace

int PlatformPrefs::getInt(std::string_view key, int fallback) {
  return withStore([&](Json& j, Store&) {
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
  return withStore([&](Json& j, Store&) {
    auto it = j.find(std::string(key));
    if (it == j.end() || !it->is_number_float()) return fallback;
    const double d = it->get<double>();
    return std::fabs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d) : fallback;
  });
}
std::string PlatformPrefs::getString(std::string_view key, std::string_view fallback) {
  return withStore([&](Json& j, Store&) {
    auto it = j.find(std::string(key));
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
  });
}
void PlatformPrefs::setInt(std::string_view key, int value) {
  withStore([&](Json& j, Store& s) {
    j[std::string(key)] = value;
    save(s);
    return 0;
  });
}
void PlatformPrefs::setFloat(std::string_view key, float value) {
  withStore([&](Json& j, Store& s) {
    j[std::string(key)] = static_cast<double>(value);
    save(s);
    return 0;
  });
}
void PlatformPrefs::setString(std::string_view key, std::string_view value) {
  withStore([&](Json& j, Store& s) {
    j[std::string(key)] = std::string(value);
    save(s);
    return 0;
  });
}
bool PlatformPrefs::hasKey(std::string_view key) {
  return withStore([&](Json& j, Store&) { return j.contains(std::string(key)); });
}
void PlatformPrefs::deleteKey(std::string_view key) {
  withStore([&](Json& j, Store& s) {
    j.erase(std::string(key));
    save(s);
    return 0;
  });
}
void PlatformPrefs::deleteAll() {
  withStore([&](Json& j, Store& s) {
    j = Json::object();
    save(s);
    return 0;
  });
}
void PlatformPrefs::reload() {
  std::lock_guard lock(store().mutex);
  store().data.reset();
}

}  // namespace engine
