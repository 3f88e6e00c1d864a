#include "Ovaro/File/RecordJson.h"

#include "engine/meta/Json.h"
#include "engine/meta/JsonText.h"

namespace Ovaro::recordjson {

std::string writeText(const engine::meta::TypeInfo& type, const void* record) {
  engine::meta::WriteContext ctx;
  // A string that is not UTF-8 must not make the whole save fail: its bad bytes become U+FFFD.
  return engine::meta::writeMembers(type, record, ctx).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void readText(const engine::meta::TypeInfo& type, void* record, std::string_view text, const std::string& file) {
  engine::Json j;
  if (std::string why; !engine::parseJson(text, j, why)) throw engine::DataError(file, "", "", why);
  engine::meta::ReadContext ctx;
  ctx.file = file;
  // A name the record does not know, or one it always writes gone, is damage (a flipped bit in a
  // name would otherwise reset that member in silence); members added since older versions wrote
  // their files are marked as such and may be missing.
  ctx.rejectUnknown = true;
  ctx.requireAll = true;
  if (!j.is_object()) ctx.fail(std::string("expected a JSON object, found ") + j.type_name());
  engine::meta::readMembers(type, record, j, ctx);
}

}  // namespace Ovaro::recordjson
