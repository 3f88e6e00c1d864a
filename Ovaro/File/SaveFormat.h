#pragma once
// The bytes of a save file around a record's JSON text: the plain form (the UTF-8 text alone) and
// the enciphered form (a one-string stream around the Base64 cipher text). No engine state, so the
// readers run on file-job workers and under the fuzzers.
#include <cstddef>
#include <string>
#include <string_view>

#include "Ovaro/File/TextCipher.h"

namespace Ovaro::savefile {

/// Save files are small; anything larger is not one of ours and is never read whole.
inline constexpr size_t kMaxBytes = size_t{32} << 20;

/// The file bytes for `json`: plain when `cipher` is null, else enciphered with those settings.
std::string encode(std::string_view json, const CipherSettings* cipher);

/// The JSON text that `bytes` carry. Throws FormatError or CryptographicError for bytes that are
/// not a save file of the given form (too large, not UTF-8, a broken stream, bad Base64, ...).
std::string decode(std::string_view bytes, const CipherSettings* cipher);

}  // namespace Ovaro::savefile
