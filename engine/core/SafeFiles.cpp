#include "engine/core/SafeFiles.h"

#include "engine/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill() is POSIX, <csignal> need not declare it

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace engine {

std::error_code readRegularFile(const std::filesystem::path& path, std::string& out, size_t limit) {
  FileSystem real;  // assets are never read through a test's or the browser's file system
  return real.read(path.string(), out, limit);
}

std::string uniqueTempPath(const std::string& path, const char* suffix) {
  // no reset: temporary names stay unique for the whole process
  static std::atomic<unsigned long> counter{0};
  return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + suffix;
}

std::error_code createNewFile(const std::string& path, int& fd) {
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? std::error_code{errno, std::generic_category()} : std::error_code{};
}

void removeStaleTemps(const std::string& path, std::initializer_list<const char*> suffixes) {
  namespace fs = std::filesystem;
  // A replacement holds its temporary for the time of one write and flush; one this old belongs to
  // no running replacement even when its process lives on (or its number was reused).
  constexpr auto kStaleAfter = std::chrono::minutes(10);
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".";
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view rest = std::string_view(name).substr(prefix.size());
    const char* suffix = nullptr;
    for (const char* s : suffixes) {
      const std::string_view sv(s);
      if (rest.size() > sv.size() && rest.substr(rest.size() - sv.size()) == sv) suffix = s;
    }
    if (!suffix) continue;
    rest.remove_suffix(std::string_view(suffix).size());
    // "<pid>-<n>": anything else is not one of ours.
    const size_t dash = rest.find('-');
    long pid = 0;
    unsigned long n = 0;
    if (dash == std::string_view::npos) continue;
    auto [p1, e1] = std::from_chars(rest.data(), rest.data() + dash, pid);
    auto [p2, e2] = std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), n);
    if (e1 != std::errc() || p1 != rest.data() + dash || e2 != std::errc() || p2 != rest.data() + rest.size() ||
        pid <= 0)
      continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    const bool ended = pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    if (ended || age > kStaleAfter) ::unlink(it->path().c_str());
  }
}

std::string describeReadError(std::error_code ec, size_t limit) {
  if (ec == std::errc::no_such_file_or_directory) return "does not exist";
  if (ec == std::errc::is_a_directory) return "is a folder, not a file";
  if (ec == std::errc::not_supported) return "is not a regular file (a device, FIFO or socket)";
  if (ec == std::errc::file_too_large) return "is larger than the " + std::to_string(limit) + " bytes allowed";
  return "cannot be read: " + ec.message();
}

namespace {
// The length of the UTF-8 sequence at the start of `s`, or 0 when it is not one.
size_t utf8Length(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0)
    n = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    n = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    n = 4, cp = c & 0x07;
  else
    return 0;
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}
}  // namespace

bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = utf8Length(text.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string escapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = utf8Length(text.substr(i));
    // C1 controls (U+0080..U+009F) steer terminals as much as the C0 ones do.
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (n > 1 && !c1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    const size_t len = c1 ? 2 : 1;
    for (size_t k = 0; k < len; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (byte == '\\')
        out += "\\\\";
      else if (byte >= 0x20 && byte < 0x7F)
        out += static_cast<char>(byte);
      else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
      }
    }
    i += len;
  }
  return out;
}

}  // namespace engine
