#pragma once
// The save-file cipher, free of engine state so that it runs on file-job workers and under the
// fuzzers: AES-256-CBC with zero padding, the key by PBKDF2-HMAC-SHA1 (1000 iterations, 32 bytes),
// the cipher text carried as standard Base64. Every call derives the key afresh and keeps no state,
// so calls may run on any thread.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Ovaro {

/// Text that is not what it claims to be: invalid Base64, bytes that are not UTF-8, a stream
/// that is not a one-string stream.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A cipher text of a length the cipher cannot take, unusable cipher settings, or a failure
/// inside the crypto library.
class CryptographicError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The three secret settings of the cipher. Never log or show them.
struct CipherSettings {
  std::string passwordHash;  // any text, taken as UTF-8
  std::string saltKey;       // ASCII, at least 8 characters
  std::string viKey;         // ASCII, exactly 16 characters (one block)
};

namespace cipher {

inline constexpr int kIterations = 1000;
inline constexpr size_t kKeyBytes = 32;
inline constexpr size_t kBlockBytes = 16;

/// The Base64 text of the cipher text of `plain` (UTF-8 bytes, zero-padded to whole blocks; a
/// length that is already a multiple of 16 gets no extra block, so "" gives "").
/// Throws CryptographicError for unusable settings.
std::string encrypt(std::string_view plain, const CipherSettings& settings);

/// The text that `encrypt` made `base64` from, with the trailing U+0000 characters of the zero
/// padding removed. Throws FormatError for invalid Base64 or deciphered bytes that are not UTF-8,
/// CryptographicError for a cipher text that is not whole blocks or unusable settings.
std::string decrypt(std::string_view base64, const CipherSettings& settings);

/// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string toBase64(std::string_view bytes);
/// Strict: only the standard alphabet, a length that is a multiple of 4, padding only at the
/// end. Throws FormatError otherwise.
std::string fromBase64(std::string_view text);

/// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view bytes);

}  // namespace cipher
}  // namespace Ovaro
