#include "engine/core/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/core/ProcessState.h"
#include "engine/core/SafeFiles.h"

namespace engine {
namespace {

std::string describe(SaveStep step) { return std::string(stepName(step)) + " failed"; }

std::string directoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// The number of a kept-aside copy's name: 1 for ".corrupt", n for ".corrupt.<n>", 0 for other names.
long asideNumber(std::string_view name, std::string_view base) {
  if (name.substr(0, base.size()) != base) return 0;
  std::string_view rest = name.substr(base.size());
  if (rest.empty()) return 1;
  if (rest[0] != '.') return 0;
  long n = 0;
  auto [p, e] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), n);
  return e == std::errc() && p == rest.data() + rest.size() && n >= 2 ? n : 0;
}

std::string asideName(const std::string& path, long n) {
  return n == 1 ? path + ".corrupt" : path + ".corrupt." + std::to_string(n);
}

// The kept-aside copies of `path` by number, oldest first.
std::vector<std::pair<long, std::string>> asides(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string base = fs::path(path).filename().string() + ".corrupt";
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  fs::directory_iterator it(directoryOf(path), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    if (long n = asideNumber(it->path().filename().string(), base)) found.emplace_back(n, asideName(path, n));
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

const char* stepName(SaveStep step) { return meta::enumName(step); }

SaveError::SaveError(SaveStep s, std::error_code ec) : std::system_error(ec, describe(s)), step(s) {}

std::string tempPathOf(const std::string& path) { return uniqueTempPath(path, ".tmp"); }
std::string keepPathOf(const std::string& path) { return uniqueTempPath(path, ".keep"); }

void replaceFile(FileSystem& fs, const std::string& path, std::string_view bytes, const std::string& previous) {
  const std::string temp = tempPathOf(path);
  const bool existed = fs.exists(path);
  int fd = -1;
  auto abandon = [&](SaveStep step, std::error_code ec) {
    if (fd >= 0) fs.close(fd);
    fs.remove(temp);
    SaveError error(step, ec);
    error.hadOld = existed;
    throw error;
  };

  if (std::error_code ec = fs.open(temp, fd)) {
    fd = -1;
    abandon(SaveStep::Open, ec);
  }
  for (size_t done = 0; done < bytes.size();) {
    size_t n = 0;
    std::error_code ec = fs.write(fd, bytes.data() + done, bytes.size() - done, n);
    if (!ec && n == 0) ec = std::make_error_code(std::errc::io_error);  // no progress: never spin
    if (ec) abandon(SaveStep::Write, ec);
    done += n;
  }
  if (std::error_code ec = fs.flush(fd)) abandon(SaveStep::Flush, ec);
  std::error_code closed = fs.close(fd);
  fd = -1;
  if (closed) abandon(SaveStep::Close, closed);

  // A second name keeps the old file reachable until the rename is on disk, so that a failed
  // directory flush can still put it back. Without one (no old file, or links unsupported) the
  // replacement goes on all the same.
  const std::string keep = keepPathOf(path);
  std::error_code linked = fs.link(path, keep);
  if (linked == std::errc::file_exists) {
    fs.remove(keep);
    linked = fs.link(path, keep);
  }
  const bool hadOld = linked != std::errc::no_such_file_or_directory;
  const bool kept = !linked;

  if (std::error_code ec = fs.rename(temp, path)) {
    if (kept) fs.remove(keep);
    abandon(SaveStep::Rename, ec);
  }
  if (std::error_code ec = fs.flushDirectory(directoryOf(path))) {
    // The new file is in place but may not survive a power cut: put the old one back.
    SaveError error(SaveStep::DirectoryFlush, ec);
    error.hadOld = hadOld;
    if (kept)
      error.oldIntact = !fs.rename(keep, path);
    else if (!hadOld)
      error.oldIntact = !fs.remove(path);
    else
      error.oldIntact = false;
    throw error;
  }
  if (kept && (previous.empty() || fs.rename(keep, previous))) fs.remove(keep);
}

void removeLeftovers(FileSystem&, const std::string& path) { removeStaleTemps(path, {".tmp", ".keep"}); }

std::string keepAside(FileSystem& fs, const std::string& path, std::error_code& error) {
  error.clear();
  auto copies = asides(path);
  long n = copies.empty() ? 1 : copies.back().first + 1;
  std::string aside;
  // A link never replaces a name that is taken, even by a copy another process just made; where
  // links are not supported, a rename to a name that was free a moment ago.
  for (int tries = 0; tries < 100; ++tries, ++n) {
    aside = asideName(path, n);
    error = fs.link(path, aside);
    if (error == std::errc::file_exists) continue;
    if (!error) {
      if ((error = fs.remove(path))) {
        fs.remove(aside);
        return "";
      }
      break;
    }
    if (error == std::errc::no_such_file_or_directory) return "";
    if (fs.exists(aside)) continue;
    if ((error = fs.rename(path, aside))) return "";
    break;
  }
  if (error) return "";
  copies.emplace_back(n, aside);
  for (size_t i = 0; i + kKeptAsideCopies < copies.size(); ++i) fs.remove(copies[i].second);
  return aside;
}

namespace {
struct Outcomes {
  std::mutex mutex;
  std::vector<std::pair<std::string, bool>> byFile;
};
Outcomes& outcomes() {
  static Outcomes o;
  return o;
}
const ProcessReset kResetOutcomes{[] {
  std::lock_guard lock(outcomes().mutex);
  outcomes().byFile.clear();
}};
}  // namespace

void noteSaveOutcome(const std::string& path, bool saved) {
  Outcomes& o = outcomes();
  std::lock_guard lock(o.mutex);
  for (auto& [file, ok] : o.byFile)
    if (file == path) {
      ok = saved;
      return;
    }
  o.byFile.emplace_back(path, saved);
}

std::vector<std::string> filesNotSaved() {
  Outcomes& o = outcomes();
  std::lock_guard lock(o.mutex);
  std::vector<std::string> files;
  for (const auto& [file, ok] : o.byFile)
    if (!ok) files.push_back(file);
  return files;
}

std::vector<std::string> keptAside(const std::string& path) {
  std::vector<std::string> names;
  for (auto& [n, name] : asides(path)) names.push_back(std::move(name));
  return names;
}

}  // namespace engine
