/*
 * Writes and reads a stream of fixed layout around one string: header, string record, length, text
 * and end byte. The reader walks the same order with a cursor that checks bounds before each step,
 * and every mismatch ends in a FormatError through fail. Text is checked as UTF-8 on reading only;
 * the writer takes the bytes as given.
 */
#include "Ovaro/File/NrbfString.h"

#include <cstdint>

#include "Ovaro/File/TextCipher.h"

namespace Ovaro::nrbf {
namespace {

constexpr uint8_t kHeader = 0x00, kString = 0x06, kEnd = 0x0b;

void putInt32(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  // Least significant byte first: 1 becomes 01 00 00 00 and -1 becomes ff ff ff ff.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  uint8_t byte() {
    if (at_ >= s_.size()) fail("the stream ends early");
    return static_cast<uint8_t>(s_[at_++]);
  }
  int32_t int32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(byte()) << (8 * i);
    return static_cast<int32_t>(u);
  }
  // 7 bits per byte, least significant group first; at most five bytes, at most 2^31 - 1.
  size_t length() {
    // Five groups carry up to 35 bits, more than 32-bit arithmetic could hold before the range
    // check.
    uint64_t v = 0;
    for (int i = 0; i < 5; ++i) {
      uint8_t b = byte();
      v |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) {
        if (v > INT32_MAX) fail("the string length is out of range");
        return static_cast<size_t>(v);
      }
    }
    fail("the string length has more than five bytes");
  }
  std::string_view take(size_t n) {
    // at_ never passes the size, so this subtraction cannot wrap, whereas at_ + n could overflow
    // where size_t has 32 bits.
    if (n > s_.size() - at_) fail("the string length goes beyond the end of the stream");
    std::string_view out = s_.substr(at_, n);
    at_ += n;
    return out;
  }
  [[nodiscard]] bool atEnd() const { return at_ == s_.size(); }
  [[noreturn]] static void fail(const char* why) { throw FormatError(std::string("not a one-string stream: ") + why); }

 private:
  std::string_view s_;
  size_t at_ = 0;
};

}  // namespace

std::string writeString(std::string_view text) {
  if (text.size() > INT32_MAX) throw FormatError("text too long for a one-string stream");
  std::string out;
  // 28 is the most the framing takes: 22 bytes before the length, up to 5 for the length and 1 for
  // the end.
  out.reserve(text.size() + 28);
  out.push_back(static_cast<char>(kHeader));
  putInt32(out, 1);   // root object id
  putInt32(out, -1);  // header id: no headers
  putInt32(out, 1);   // major version
  putInt32(out, 0);   // minor version
  out.push_back(static_cast<char>(kString));
  putInt32(out, 1);  // object id
  // 300 gives ac 02: the low seven bits, 2c, with the continuation bit set, then 300 >> 7 = 2.
  for (size_t n = text.size();; n >>= 7) {
    if (n < 0x80) {
      out.push_back(static_cast<char>(n));
      break;
    }
    out.push_back(static_cast<char>((n & 0x7f) | 0x80));
  }
  out.append(text);
  out.push_back(static_cast<char>(kEnd));
  return out;
}

std::string readString(std::string_view stream) {
  Reader r(stream);
  if (r.byte() != kHeader) Reader::fail("no serialization header");
  int32_t root = r.int32();
  if (r.int32() != -1) Reader::fail("unexpected header id");
  if (r.int32() != 1 || r.int32() != 0) Reader::fail("unsupported version");
  if (r.byte() != kString) Reader::fail("the root record is not a string");
  // Any nonzero id is accepted as long as the header and the string record agree on it.
  if (r.int32() != root || root == 0) Reader::fail("the string is not the root object");
  size_t n = r.length();
  std::string_view text = r.take(n);
  if (r.byte() != kEnd) Reader::fail("no message end after the string");
  if (!r.atEnd()) Reader::fail("bytes after the message end");
  if (!cipher::isUtf8(text)) Reader::fail("the string is not UTF-8");
  return std::string(text);
}

}  // namespace Ovaro::nrbf
