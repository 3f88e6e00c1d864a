/*
 * Turns a record's JSON text into file bytes and back, a null cipher choosing the plain form in
 * both directions.
 */
#include "Ovaro/File/SaveFormat.h"

#include "Ovaro/File/NrbfString.h"

namespace Ovaro::savefile {

std::string encode(std::string_view json, const CipherSettings* cipher) {
  if (!cipher) return std::string(json);
  return nrbf::writeString(cipher::encrypt(json, *cipher));
}

std::string decode(std::string_view bytes, const CipherSettings* cipher) {
  // Checked first, so an oversized input is refused before the UTF-8 scan or key derivation.
  if (bytes.size() > kMaxBytes) throw FormatError("the file is larger than a save file can be");
  if (!cipher) {
    if (!cipher::isUtf8(bytes)) throw FormatError("the file is not UTF-8 text");
    return std::string(bytes);
  }
  return cipher::decrypt(nrbf::readString(bytes), *cipher);
}

}  // namespace Ovaro::savefile
