/*
 * Reads a bounded file into text and parses it, turning both kinds of failure into a data error
 * under the name `rel`.
 */
#include "engine/core/JsonFile.h"

#include "engine/core/SafeFiles.h"
#include "engine/meta/DataError.h"

namespace engine {

Json readJsonFile(const std::filesystem::path& file, const std::string& rel) {
  std::string text;
  if (std::error_code ec = readRegularFile(file, text, kMaxDataFileBytes))
    throw DataError(rel, "", "", "the file " + describeReadError(ec, kMaxDataFileBytes));
  // With exceptions off, bad text yields a discarded value, tested below.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) throw DataError(rel, "", "", "malformed JSON");
  return j;
}

}  // namespace engine
