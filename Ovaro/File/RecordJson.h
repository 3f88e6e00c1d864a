#pragma once
// A record's JSON text through its member list: compact, members in declaration order; reading
// ignores unknown members and leaves missing ones as the record has them.
#include <string>
#include <string_view>

#include "engine/meta/DataError.h"
#include "engine/meta/Meta.h"

namespace Ovaro::recordjson {

template <class T>
std::string write(const T& record) {
  engine::meta::WriteContext ctx;
  // A string that is not UTF-8 must not make the whole save fail: its bad bytes become U+FFFD.
  return engine::meta::writeRecord(record, ctx).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

/// Reads `text` over `record` (a freshly made one). Throws engine::DataError naming `file` when
/// the text is not a JSON object or a member has the wrong form; `record` is then half-read and
/// must be dropped. A record type may add `void validate() const` to check its own invariants.
template <class T>
void read(T& record, std::string_view text, const std::string& file) {
  engine::Json j = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) throw engine::DataError(file, "", "", "not JSON text");
  engine::meta::ReadContext ctx;
  ctx.file = file;
  ctx.rejectUnknown = false;
  if (!j.is_object()) ctx.fail(std::string("expected a JSON object, found ") + j.type_name());
  engine::meta::readRecord(record, j, ctx);
  if constexpr (requires(const T& r) { r.validate(); }) record.validate();
}

}  // namespace Ovaro::recordjson
