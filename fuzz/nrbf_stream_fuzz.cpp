// The outer readers of an enciphered save file: the one-string stream and strict Base64. Any input
// either reads or throws FormatError; what reads, writes back and reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ovaro/File/NrbfString.h"
#include "Ovaro/File/TextCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  try {
    const std::string text = Ovaro::nrbf::readString(in);
    if (Ovaro::nrbf::readString(Ovaro::nrbf::writeString(text)) != text) __builtin_trap();
  } catch (const Ovaro::FormatError&) {
  }
  try {
    const std::string bytes = Ovaro::cipher::fromBase64(in);
    if (Ovaro::cipher::fromBase64(Ovaro::cipher::toBase64(bytes)) != bytes) __builtin_trap();
  } catch (const Ovaro::FormatError&) {
  }
  return 0;
}
