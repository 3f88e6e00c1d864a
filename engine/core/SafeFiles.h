#pragma once
// Files that come from outside or are shared with other processes. Reads take only regular files,
// never more than a stated size, and never block on a FIFO or read a device for ever. Temporaries
// have names no other process uses, are made new (never through a planted link), and only those
// that no running process can still be writing are cleaned up.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace engine {

/// Reads the whole regular file at `path` into `out` (cleared on failure). Errors:
/// no_such_file_or_directory, is_a_directory, not_supported (a FIFO, device or socket),
/// file_too_large (more than `limit` bytes, of which none are kept), or the system's own.
std::error_code readRegularFile(const std::filesystem::path& path, std::string& out, size_t limit);

/// A fresh name beside `path` for a temporary that replaces it: `path` + ".<pid>-<n>" + `suffix`.
std::string uniqueTempPath(const std::string& path, const char* suffix = ".tmp");

/// Creates the new file `path` for writing: fails (file_exists) when anything, a link included,
/// is already there, so nothing is ever written through a link planted in the folder.
std::error_code createNewFile(const std::string& path, int& fd);

/// Removes the temporaries of `path` (named by uniqueTempPath with any of `suffixes`) that are
/// stale: left by a process that has ended, or older than any replacement takes.
void removeStaleTemps(const std::string& path, std::initializer_list<const char*> suffixes);

/// A reader's words for an error of readRegularFile: "is a folder, not a file", ...
std::string describeReadError(std::error_code ec, size_t limit);

/// `text` with control bytes and bytes that are not UTF-8 written as \xNN (and backslashes
/// doubled), so that outside text cannot steer a terminal when it is echoed.
std::string escapeForTerminal(std::string_view text);

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text);

}  // namespace engine
