#include "Ovaro/File/AtomicFile.h"

#include <filesystem>

#include "engine/core/SafeFiles.h"

namespace Ovaro {
namespace {

std::string describe(SaveStep step) { return std::string(stepName(step)) + " failed"; }

std::string directoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

}  // namespace

const char* stepName(SaveStep step) {
  switch (step) {
    case SaveStep::Open:
      return "open";
    case SaveStep::Write:
      return "write";
    case SaveStep::Flush:
      return "flush";
    case SaveStep::Close:
      return "close";
    case SaveStep::Rename:
      return "rename";
    case SaveStep::DirectoryFlush:
      return "directory flush";
  }
  return "?";
}

SaveError::SaveError(SaveStep s, std::error_code ec) : std::system_error(ec, describe(s)), step(s) {}

std::string tempPathOf(const std::string& path) { return engine::uniqueTempPath(path, ".tmp"); }
std::string keepPathOf(const std::string& path) { return engine::uniqueTempPath(path, ".keep"); }

void replaceFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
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
  if (kept) fs.remove(keep);
}

void removeLeftovers(FileSystem&, const std::string& path) { engine::removeStaleTemps(path, {".tmp", ".keep"}); }

}  // namespace Ovaro
