/*
 * Joins the known parts of a data error's location and its message into the what() text, such as
 * "a.json: object 'Door': field 'size': integer out of range".
 */
#include "engine/meta/DataError.h"

namespace engine {
namespace {
std::string describe(const std::string& file, const std::string& object, const std::string& field,
                     const std::string& message) {
  std::string where = file.empty() ? "<data>" : file;
  if (!object.empty()) where += ": object '" + object + "'";
  if (!field.empty()) where += ": field '" + field + "'";
  return where + ": " + message;
}
}  // namespace

// The base is initialised first, so describe() reads the strings before they are moved into the
// members.
DataError::DataError(std::string file_, std::string object_, std::string field_, const std::string& message_)
    : std::runtime_error(describe(file_, object_, field_, message_)),
      file(std::move(file_)),
      object(std::move(object_)),
      field(std::move(field_)),
      message(message_) {}

}  // namespace engine
