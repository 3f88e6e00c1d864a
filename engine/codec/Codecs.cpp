/*
 * Does the JSON half of the member codecs: the templates in the header choose a helper by value
 * type, and the helper checks the JSON kind, then converts or reports through the read context.
 * Code after a failed check assumes it is not reached, so the context's fail must not return.
 * Records recurse through their type's members, with the context's field name kept for messages.
 */
#include "engine/codec/Codecs.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "engine/meta/Json.h"

namespace engine::meta::detail {

void wrongType(ReadContext& ctx, const char* expected, const Json& got) {
  ctx.fail(std::string("expected ") + expected + ", found " + got.type_name());
}

bool isNull(const Json& j) { return j.is_null(); }
void writeNull(Json& out) { out = nullptr; }

void writeBool(bool v, Json& out) { out = v; }
bool readBool(const Json& j, ReadContext& ctx) {
  if (!j.is_boolean()) wrongType(ctx, "a boolean", j);
  return j.get<bool>();
}

void writeInt(int64_t v, Json& out) { out = v; }
void writeUInt(uint64_t v, Json& out) { out = v; }

int64_t readInt(const Json& j, ReadContext& ctx, int64_t min, int64_t max) {
  if (!j.is_number_integer()) wrongType(ctx, "an integer", j);
  // A count above the signed range is out of range for every signed field.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    ctx.fail("integer out of range");
  // The check above must come first: 2^64 - 1 converted to int64_t would become -1 and could pass
  // as in range.
  const auto x = j.get<int64_t>();
  if (x < min || x > max) ctx.fail("integer out of range");
  return x;
}

uint64_t readUInt(const Json& j, ReadContext& ctx, uint64_t max) {
  if (!j.is_number_integer()) wrongType(ctx, "an integer", j);
  if (!j.is_number_unsigned() && j.get<int64_t>() < 0) ctx.fail("expected a non-negative integer");
  const auto x = j.get<uint64_t>();
  if (x > max) ctx.fail("integer out of range");
  return x;
}

namespace {
// 0.1f widened directly would print as 0.10000000149011612; going through the text 0.1 gives the
// double that prints as 0.1.
Json shortestFloat(float f) {
  // fmt writes the shortest text that reads back as the same float (not every C++ library has
  // float to_chars); the double nearest to that text prints as that text again. The program never
  // changes the C locale, so strtod reads the point fmt writes.
  const std::string text = fmt::format("{}", f);
  return Json(std::strtod(text.c_str(), nullptr));
}
}  // namespace

void writeFloat(float v, Json& out) {
  if (!std::isfinite(v))
    out = nullptr;  // JSON has no NaN or infinity
  else
    out = shortestFloat(v);
}
void writeDouble(double v, Json& out) {
  if (!std::isfinite(v))
    out = nullptr;
  else
    out = v;
}
double readDouble(const Json& j, ReadContext& ctx) {
  if (j.is_number()) return j.get<double>();
  // Undoes the null written for non-finite values; infinities therefore come back as NaN too.
  if (j.is_null()) return std::numeric_limits<double>::quiet_NaN();
  wrongType(ctx, "a number", j);
}

void writeString(const std::string& v, Json& out) { out = v; }
void readString(std::string& v, const Json& j, ReadContext& ctx) {
  if (j.is_null())
    v.clear();
  else if (j.is_string())
    v = j.get<std::string>();
  else
    wrongType(ctx, "a string", j);
}

void writeFloats(const float* f, size_t n, Json& out) {
  out = Json::array();
  for (size_t i = 0; i < n; ++i) out.push_back(shortestFloat(f[i]));
}
// Fills f as it goes, so a bad element leaves it half written; the tuple codecs pass a local array
// and copy it over only on success.
void readFloats(float* f, size_t n, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != n) ctx.fail("expected an array of " + std::to_string(n) + " numbers");
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) ctx.fail("expected an array of " + std::to_string(n) + " numbers");
    f[i] = j[i].get<float>();
  }
}

void beginArray(Json& out) { out = Json::array(); }
// The reference points into the array's storage and may dangle after the next append, so fill each
// element before adding another.
Json& append(Json& array) {
  array.push_back(nullptr);
  return array.back();
}
size_t arraySize(const Json& j, ReadContext& ctx) {
  if (!j.is_array()) wrongType(ctx, "an array", j);
  return j.size();
}
const Json& element(const Json& array, size_t i) { return array[i]; }

void writeRecord(const TypeInfo& type, const void* obj, Json& out, WriteContext& ctx) {
  writeMembers(type, obj, out, ctx);
}
void readRecord(const TypeInfo& type, void* obj, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) wrongType(ctx, "an object", j);
  // Restored afterwards so that a later error in the enclosing record does not carry the name of a
  // nested member.
  std::string field = ctx.field;
  readMembers(type, obj, j, ctx);
  ctx.field = field;
}

void writeReference(const Object* o, Json& out, WriteContext& ctx) { out = ctx.reference(o); }

// A name's position is taken as the enum's value, so the table must follow the enum from 0 without
// gaps. The -1 for a non-string tells the codec to try a number.
int64_t enumIndexOfName(const Json& j, ReadContext& ctx, const char* const* names, size_t n, bool open) {
  if (!j.is_string()) return -1;
  const auto& s = j.get_ref<const std::string&>();
  for (size_t i = 0; i < n; ++i)
    if (s == names[i]) return static_cast<int64_t>(i);
  std::string list;
  for (size_t i = 0; i < n; ++i) list += (list.empty() ? "" : ", ") + std::string(names[i]);
  ctx.fail("unknown value '" + s + "' (expected " + (open ? "a number or " : "") + "one of " + list + ")");
}

int64_t enumIndex(const Json& j, ReadContext& ctx, size_t n) {
  if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < static_cast<int64_t>(n))
    return j.get<int64_t>();
  ctx.fail("expected a name or a number from 0 to " + std::to_string(n - 1));
}

// With 3 names, 1 is written as names[1] and 7 as the number 7, which an open enum can read back
// but a closed one rejects.
void writeEnum(int64_t v, const char* const* names, size_t n, Json& out) {
  if (v >= 0 && v < static_cast<int64_t>(n))
    out = names[static_cast<size_t>(v)];
  else
    out = v;
}

}  // namespace engine::meta::detail
