#pragma once
// One copy of the game per data folder: two copies saving into one folder would each overwrite the
// other's progress. The program takes the folder before it reads or writes anything there; a copy
// that finds it taken refuses to start. The lock belongs to the running process, so a copy that was
// killed never leaves one behind. The browser build installs its own (one tab per page's storage).
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  virtual ~DataFolderLock() = default;

  /// Takes `folder` for this process until release() or the process ends. False when another
  /// running copy holds it; `holder` then says what is known of that copy ("process 1234"). A
  /// folder that cannot hold a lock at all (missing, read-only) is taken: no copy can save there.
  virtual bool acquire(const std::filesystem::path& folder, std::string& holder);
  virtual void release();

  /// The lock the program takes: on the desktop a lock on the file "tamble.lock" in the folder.
  static DataFolderLock& current();
  /// Installs `lock` (nullptr puts the desktop's back), releasing the one it replaces.
  static void install(std::shared_ptr<DataFolderLock> lock);

  /// The lock file's name in the data folder.
  static constexpr const char* kFileName = "tamble.lock";

 private:
  int fd_ = -1;
};

}  // namespace engine
