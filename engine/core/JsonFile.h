#pragma once
// The JSON data files under assets/ (scenes, templates, materials, the build list), read whole
// and bounded; every failure is a DataError naming the file.
#include <filesystem>
#include <string>

#include "engine/meta/Json.h"

namespace engine {

/// Data files are small; one past this size is refused before it is read.
inline constexpr size_t kMaxDataFileBytes = size_t{16} << 20;

/// The JSON text of `file`, which data errors call `rel`. Throws DataError: the file is missing,
/// a folder, not a regular file, too large, malformed JSON, or nested too deep (parseJson).
Json readJsonFile(const std::filesystem::path& file, const std::string& rel);

}  // namespace engine
