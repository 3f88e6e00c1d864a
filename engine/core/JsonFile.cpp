/*
 * Reads a data file whole under the size cap, then parses it; a failure of either step becomes a
 * DataError that names the file by rel.
 */
#include "engine/core/JsonFile.h"

#include "engine/core/SafeFiles.h"
#include "engine/meta/DataError.h"
#include "engine/meta/JsonText.h"

namespace engine {

Json readJsonFile(const std::filesystem::path& file, const std::string& rel) {
  std::string text;
  if (std::error_code ec = readRegularFile(file, text, kMaxDataFileBytes))
    throw DataError(rel, "", "", "the file " + describeReadError(ec, kMaxDataFileBytes));
  Json j;
  std::string why;
  if (!parseJson(text, j, why)) throw DataError(rel, "", "", why);
  return j;
}

}  // namespace engine
