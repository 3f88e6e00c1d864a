/*
 * Passes text to the cipher with the secrets in force at that call, so both directions need the
 * same ones.
 */
#include "Ovaro/File/Cryptography.h"

#include "Ovaro/File/Device.h"

namespace Ovaro {

std::string Cryptography::Encrypt(const std::string& input) {
  return cipher::encrypt(input, Device::settings().cipherSettings());
}

std::string Cryptography::Decrypt(const std::string& encryptedText) {
  return cipher::decrypt(encryptedText, Device::settings().cipherSettings());
}

}  // namespace Ovaro
