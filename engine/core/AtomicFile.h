#pragma once
// Replacing a saved file so that the file on disk is always the old one or the new one, whole: the
// bytes go to a temporary file beside it, which is flushed, closed and renamed over the old file,
// and then the folder is flushed. A failure at any step leaves the old file as it was. The one
// writer of the records' files and the preference store, and the one way of keeping a damaged
// file aside.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/meta/EnumNames.h"

namespace engine {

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

/// Replaces (or creates) the file at `path` with `bytes`. Throws SaveError. With `previous`, the
/// old file (when there was one) stays as that name afterwards, replacing what was there; failing
/// to keep it does not fail the replacement.
void replaceFile(FileSystem& fs, const std::string& path, std::string_view bytes, const std::string& previous = "");

/// Removes what a replacement that was cut short (a crash, a kill) may have left beside `path`:
/// only what no running replacement can still be using (see removeStaleTemps).
void removeLeftovers(FileSystem& fs, const std::string& path);

/// How many damaged copies of one file are kept; the oldest go first.
inline constexpr int kKeptAsideCopies = 8;

/// Moves the damaged file at `path` aside, under a name no earlier copy has: `path` + ".corrupt",
/// then ".corrupt.2", ".corrupt.3", ... Of its copies only the latest kKeptAsideCopies stay.
/// Returns the new name; on failure the file is left where it was and `error` says why.
std::string keepAside(FileSystem& fs, const std::string& path, std::error_code& error);

/// The copies keepAside has made of `path`, oldest first.
std::vector<std::string> keptAside(const std::string& path);

/// Notes whether the latest save of `path` reached the disk (false too for a save withheld, so as
/// not to overwrite a file that could not be read), for the program's exit code.
void noteSaveOutcome(const std::string& path, bool saved);
/// The files whose latest save did not reach the disk, in the order they were first saved.
std::vector<std::string> filesNotSaved();

}  // namespace engine

// The error lines spell the steps so.
ENGINE_ENUM_NAMES(engine::SaveStep, "open", "write", "flush", "close", "rename", "directory flush");
