#pragma once
// Replacing a save file so that the file on disk is always the old one or the new one, whole:
// the bytes go to a temporary file beside it, which is flushed, closed and renamed over the old
// file, and then the directory is flushed. A failure at any step leaves the old file as it was.
#include <string>
#include <string_view>
#include <system_error>

#include "Ovaro/File/FileSystem.h"

namespace Ovaro {

enum class SaveStep { Open, Write, Flush, Close, Rename, DirectoryFlush };

/// "open", "write", "flush", "close", "rename", "directory flush".
const char* stepName(SaveStep step);

/// A replacement that failed; the old file (or its absence) is unchanged. what() is
/// "<step> failed: <reason>".
class SaveError : public std::system_error {
 public:
  SaveError(SaveStep step, std::error_code ec);
  SaveStep step;
  /// False in the rare case that the old file could not be put back after a failed directory flush.
  bool oldIntact = true;
  /// Whether there was an old file to keep at all.
  bool hadOld = true;
};

/// A fresh name for the temporary file that a replacement of `path` writes first: unique to this
/// process and replacement, so that two processes on one folder never share one.
std::string tempPathOf(const std::string& path);
/// A fresh second name that keeps the old file until the new one is safely in place.
std::string keepPathOf(const std::string& path);

/// Replaces (or creates) the file at `path` with `bytes`. Throws SaveError.
void replaceFile(FileSystem& fs, const std::string& path, std::string_view bytes);

/// Removes what a replacement that was cut short (a crash, a kill) may have left beside `path`:
/// only what no running replacement can still be using (see engine::removeStaleTemps).
void removeLeftovers(FileSystem& fs, const std::string& path);

}  // namespace Ovaro
