#pragma once
// A record's JSON text through its member list: compact, members in declaration order. Reading
// refuses unknown members and missing ones, but for members marked engine::meta::kAddedLater, which
// files of older versions lack (they keep the record's defaults).
#include <string>
#include <string_view>

#include "engine/meta/DataError.h"
#include "engine/meta/Meta.h"

namespace Ovaro::recordjson {

std::string writeText(const engine::meta::TypeInfo& type, const void* record);
void readText(const engine::meta::TypeInfo& type, void* record, std::string_view text, const std::string& file);

template <class T>
std::string write(const T& record) {
  return writeText(engine::meta::typeOf<T>(), &record);
}

/// Reads `text` over `record` (a freshly made one). Throws engine::DataError naming `file` when
/// the text is not a JSON object or a member has the wrong form; `record` is then half-read and
/// must be dropped. A record type may add `void validate() const` to check its own invariants.
template <class T>
void read(T& record, std::string_view text, const std::string& file) {
  readText(engine::meta::typeOf<T>(), &record, text, file);
  if constexpr (requires(const T& r) { r.validate(); }) record.validate();
}

}  // namespace Ovaro::recordjson
