#pragma once
// The text cipher under the settings of Device: Base64 of AES-256-CBC, the key by
// PBKDF2-HMAC-SHA1. It keeps no state between calls, so it is safe on any thread.
#include <string>
#include <string_view>

#include "Ovaro/File/TextCipher.h"

namespace Ovaro {

class Cryptography {
 public:
  /// Under the settings of Device::instance (which must be loaded; main thread or a file job
  /// that the main thread waits for).
  static std::string Encrypt(const std::string& input);
  static std::string Decrypt(const std::string& encryptedText);

  /// Under the given settings; see cipher::encrypt and cipher::decrypt for the errors.
  static std::string Encrypt(std::string_view input, const CipherSettings& settings) {
    return cipher::encrypt(input, settings);
  }
  static std::string Decrypt(std::string_view encryptedText, const CipherSettings& settings) {
    return cipher::decrypt(encryptedText, settings);
  }
};

}  // namespace Ovaro
