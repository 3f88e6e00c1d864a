/*
 * Wraps POSIX file calls so that each reports a std::error_code, and keeps the one instance the
 * program shares. A call interrupted by a signal is repeated where that is harmless, which
 * excludes close. The whole-file read is built on the virtual openForReading, stat and readSome,
 * so an override of one of these also changes read. Whoever opens a descriptor through open or
 * openForReading has to close it.
 */
#include "engine/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "engine/core/SafeFiles.h"

namespace engine {
namespace {

// Call it straight after the failed call, since any later library call may overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// A null fs means that the default is to be created at the next request; the mutex guards the
// pointer, not the file operations.
struct Installed {
  std::mutex mutex;
  std::shared_ptr<FileSystem> fs;
};
Installed& installed() {
  // no reset: the file-system seam; whoever installs another puts the old one back
  static Installed s;
  return s;
}

}  // namespace

std::error_code FileSystem::open(const std::string& path, int& fd) { return createNewFile(path, fd); }

// One successful write may take fewer bytes than asked, so the caller has to loop: after 3 of 10
// bytes it continues at data + 3 with size 7.
std::error_code FileSystem::write(int fd, const char* data, size_t size, size_t& written) {
  written = 0;
  ssize_t n;
  do n = ::write(fd, data, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) return lastError();
  written = static_cast<size_t>(n);
  return {};
}

std::error_code FileSystem::flush(int fd) {
  int r;
  do r = ::fsync(fd);
  while (r < 0 && errno == EINTR);
  return r < 0 ? lastError() : std::error_code{};
}

std::error_code FileSystem::close(int fd) {
  // Linux releases the descriptor even when close reports an error: never retry it.
  return ::close(fd) < 0 && errno != EINTR ? lastError() : std::error_code{};
}

std::error_code FileSystem::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) < 0 ? lastError() : std::error_code{};
}

std::error_code FileSystem::flushDirectory(const std::string& dir) {
  int fd;
  // O_DIRECTORY makes the open fail when the path names something other than a directory.
  do fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastError();
  int r;
  do r = ::fsync(fd);
  while (r < 0 && errno == EINTR);
  // The error is saved before the close below, which may change errno.
  std::error_code ec = r < 0 ? lastError() : std::error_code{};
  ::close(fd);
  // Some file systems cannot flush a directory at all; their entries are as durable as they get.
  if (ec == std::errc::invalid_argument || ec == std::errc::not_supported) ec.clear();
  return ec;
}

std::error_code FileSystem::link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str()) < 0 ? lastError() : std::error_code{};
}

// unlink takes a name away but not a directory; data still open elsewhere or under another link
// stays.
std::error_code FileSystem::remove(const std::string& path) {
  return ::unlink(path.c_str()) < 0 ? lastError() : std::error_code{};
}

std::error_code FileSystem::openForReading(const std::string& path, int& fd) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever. It has no
  // effect on the regular files that are read.
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? lastError() : std::error_code{};
}

std::error_code FileSystem::stat(int fd, Info& info) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) return lastError();
  info.directory = S_ISDIR(st.st_mode);
  info.regular = S_ISREG(st.st_mode);
  info.size = static_cast<uint64_t>(st.st_size);
  return {};
}

std::error_code FileSystem::readSome(int fd, char* data, size_t size, size_t& got) {
  got = 0;
  ssize_t n;
  do n = ::read(fd, data, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) return lastError();
  got = static_cast<size_t>(n);
  return {};
}

// The type and size are checked on the open descriptor rather than the path, so they describe the
// very file that is read even if the name is changed meanwhile. Every branch falls through to the
// single close at the end.
std::error_code FileSystem::read(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  int fd = -1;
  if (std::error_code ec = openForReading(path, fd)) return ec;
  std::error_code ec;
  Info info;
  if ((ec = stat(fd, info))) {
  } else if (info.directory) {
    ec = std::make_error_code(std::errc::is_a_directory);
  } else if (!info.regular) {
    ec = std::make_error_code(std::errc::not_supported);
  } else if (info.size > limit) {
    ec = std::make_error_code(std::errc::file_too_large);
  } else {
    // The size is already known to be within the limit, so the reservation is bounded too; it is
    // only a hint, and the loop reads until the end of the file.
    out.reserve(static_cast<size_t>(info.size));
    char buf[16384];
    for (;;) {
      size_t n = 0;
      // Leaves with ec set on an error, or with ec clear at the end of the file.
      if ((ec = readSome(fd, buf, sizeof buf, n)) || n == 0) break;
      // The file may grow while it is read; the limit holds all the same.
      if (out.size() + n > limit) {
        // With a limit of 100, a file that measured 90 bytes but yields 101 is refused here.
        ec = std::make_error_code(std::errc::file_too_large);
        break;
      }
      out.append(buf, n);
    }
  }
  ::close(fd);
  // A caller never sees part of a file, even when a late chunk failed.
  if (ec) out.clear();
  return ec;
}

std::error_code FileSystem::checkFolder(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) < 0) return lastError();
  if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  // Creating or renaming an entry in a directory takes both write and search permission.
  if (::access(dir.c_str(), W_OK | X_OK) < 0) return lastError();
  return {};
}

bool FileSystem::exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::shared_ptr<FileSystem> FileSystem::current() {
  Installed& s = installed();
  std::lock_guard lock(s.mutex);
  // Created on first use, and again after install(nullptr). Callers share ownership, so one that
  // is replaced lives until its last user lets go.
  if (!s.fs) s.fs = std::make_shared<FileSystem>();
  return s.fs;
}

void FileSystem::install(std::shared_ptr<FileSystem> fs) {
  Installed& s = installed();
  std::lock_guard lock(s.mutex);
  s.fs = std::move(fs);
}

}  // namespace engine
