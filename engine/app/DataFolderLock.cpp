#include "engine/app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace engine {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<DataFolderLock> lock;
};
Installed& installed() {
  // no reset: the lock this process holds on its data folder, released when it ends
  static Installed s;
  return s;
}

}  // namespace

bool DataFolderLock::acquire(const std::filesystem::path& folder, std::string& holder) {
  release();
  const std::string path = (folder / kFileName).string();
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return true;  // nothing can be saved there either; the saves say why
  // flock: the kernel drops the lock with the last descriptor, so a killed copy never holds one.
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r < 0 && errno == EINTR);
  if (r < 0) {
    const bool taken = errno == EWOULDBLOCK;
    if (taken) {
      char buf[32] = {};
      const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      holder = pid.find_first_not_of("0123456789") == std::string::npos && !pid.empty() ? "process " + pid
                                                                                        : "another process";
    }
    ::close(fd);
    return !taken;  // a file system without locks: as without a lock file
  }
  // Who holds it, for the message of the copy that is refused.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  fd_ = fd;
  return true;
}

void DataFolderLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

DataFolderLock& DataFolderLock::current() {
  Installed& s = installed();
  std::lock_guard lock(s.mutex);
  if (!s.lock) s.lock = std::make_shared<DataFolderLock>();
  return *s.lock;
}

void DataFolderLock::install(std::shared_ptr<DataFolderLock> lock) {
  Installed& s = installed();
  std::lock_guard guard(s.mutex);
  if (s.lock) s.lock->release();
  s.lock = std::move(lock);
}

}  // namespace engine
