#pragma once
// The few file operations that saves need (the records' files and the preference store), behind one
// small interface so that tests can make any step fail (no space, an I/O error, a read-only file
// system, a refused open or stat) or write short, and the browser can persist what was written.
// Each operation answers with an error code instead of throwing; the real one is a thin layer over
// POSIX.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

namespace engine {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Creates the new file `path` for writing; file_exists when anything (a link too) is there.
  virtual std::error_code open(const std::string& path, int& fd);
  /// Writes at most `size` bytes and says how many in `written`; fewer is not an error.
  virtual std::error_code write(int fd, const char* data, size_t size, size_t& written);
  /// Flushes the file's data to the disk.
  virtual std::error_code flush(int fd);
  /// Closes `fd`; it is closed afterwards even when an error is reported.
  virtual std::error_code close(int fd);
  /// Renames over an existing `to` in one step.
  virtual std::error_code rename(const std::string& from, const std::string& to);
  /// Flushes the directory entries of `dir` to the disk.
  virtual std::error_code flushDirectory(const std::string& dir);
  /// A second name for the file at `from`; file_exists when `to` is taken (never replaced).
  virtual std::error_code link(const std::string& from, const std::string& to);
  /// Removes a file; no_such_file_or_directory when there is none.
  virtual std::error_code remove(const std::string& path);

  /// What a read needs to know of an open file.
  struct Info {
    bool directory = false;
    bool regular = false;
    uint64_t size = 0;
  };
  /// Opens `path` for reading, without waiting on a FIFO.
  virtual std::error_code openForReading(const std::string& path, int& fd);
  virtual std::error_code stat(int fd, Info& info);
  /// Reads at most `size` bytes; `got` is 0 at the end of the file.
  virtual std::error_code readSome(int fd, char* data, size_t size, size_t& got);

  /// Reads the whole regular file into `out` (cleared on failure) through the three steps above:
  /// no_such_file_or_directory when there is none, is_a_directory, not_supported for a FIFO or a
  /// device (never a wait), file_too_large when it holds more than `limit` bytes (none are kept),
  /// or the error of the step that failed.
  virtual std::error_code read(const std::string& path, std::string& out, size_t limit);

  /// Whether `dir` is a folder that save files can be written in: not_a_directory when it is
  /// something else, the reason of the refusal when it cannot be written.
  virtual std::error_code checkFolder(const std::string& dir);
  /// Whether anything bears the name `path`.
  virtual bool exists(const std::string& path);

  /// The file system that saves use: the real one unless a test or the browser installed another.
  static std::shared_ptr<FileSystem> current();
  /// Installs `fs` (nullptr puts the real one back). Call on the main thread between file jobs.
  static void install(std::shared_ptr<FileSystem> fs);
};

}  // namespace engine
