#include "Ovaro/File/TextCipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <climits>
#include <memory>
#include <mutex>

namespace Ovaro::cipher {
namespace {

// The derived key lives only on this stack frame and is wiped when it goes.
struct Key {
  unsigned char bytes[kKeyBytes]{};
  // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory about to die. As
  // a destructor it also runs when an exception unwinds run.
  ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// no reset: a setting of the key derivation, not a record of anything that happened
int pkcs5Mode = 1;  // the checks of PKCS5_PBKDF2_HMAC, not SP 800-132's minimum lengths

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c > 0x7f) return false;
  return true;
}

// OpenSSL's algorithm objects, looked up once per process: a lookup by name takes the library's
// locks and, on the fresh worker of every file job, sets up that thread's error state, which cost
// more than the cipher work itself. The key itself is still derived for every job. The one
// derivation context (PBKDF2 with its digest set) is shared under a lock, since the library's 3.0
// cannot copy it; the password it was given is overwritten after each use.
struct Algorithms {
  EVP_KDF* kdf = nullptr;
  EVP_CIPHER* cipher = nullptr;
  EVP_KDF_CTX* sha1Kdf = nullptr;
  std::mutex kdfMutex;
  // Does not throw: a failed lookup leaves a null pointer, which algorithms() turns into an
  // exception.
  Algorithms() {
    kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_PBKDF2, nullptr);
    cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    if (kdf) sha1Kdf = EVP_KDF_CTX_new(kdf);
    char digest[] = "SHA1";
    // A size of 0 tells OpenSSL to measure the string itself.
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    // A context without its digest is of no use, so it is freed and nulled; the null test in
    // algorithms() then covers this failure too.
    if (sha1Kdf && EVP_KDF_CTX_set_params(sha1Kdf, params) != 1) {
      EVP_KDF_CTX_free(sha1Kdf);
      sha1Kdf = nullptr;
    }
  }
  // The OpenSSL free functions accept null, so a partly built holder is released the same way.
  ~Algorithms() {
    EVP_KDF_CTX_free(sha1Kdf);
    EVP_CIPHER_free(cipher);
    EVP_KDF_free(kdf);
  }
  Algorithms(const Algorithms&) = delete;
  Algorithms& operator=(const Algorithms&) = delete;
};

// The static is built once, even with several threads arriving together. If a lookup failed, it is
// not tried again, and each later call throws.
Algorithms& algorithms() {
  // no reset: the cipher's algorithm handles, made once
  static Algorithms a;
  if (!a.sha1Kdf || !a.cipher) throw CryptographicError("the crypto library lacks PBKDF2-HMAC-SHA1 or AES-256-CBC");
  return a;
}

void deriveKey(const CipherSettings& s, Key& key) {
  // The vector plays no part in the derivation, but run hands its bare pointer to the cipher,
  // which reads 16 bytes from it, so its length must be settled here first.
  if (s.viKey.size() != kBlockBytes || !isAscii(s.viKey))
    throw CryptographicError("the cipher vector setting must be 16 ASCII characters");
  if (s.saltKey.size() < 8 || !isAscii(s.saltKey))
    throw CryptographicError("the cipher salt setting must be at least 8 ASCII characters");
  if (s.passwordHash.size() > INT_MAX || s.saltKey.size() > INT_MAX)
    throw CryptographicError("cipher settings too long");
  Algorithms& a = algorithms();
  // The parameter list stores the address of this variable, so it must live until the derivation
  // is done.
  unsigned int iterations = kIterations;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(s.passwordHash.data()),
                                        s.passwordHash.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(s.saltKey.data()), s.saltKey.size()),
      OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iterations),
      // The 8-byte salt minimum above is this system's rule; the library's stricter default is not.
      OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5Mode), OSSL_PARAM_construct_end()};
  // Gives the empty password a valid address to go with its length of 0.
  char none = 0;
  const OSSL_PARAM forget[] = {OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, &none, 0),
                               OSSL_PARAM_construct_end()};
  // The lock spans both the derivation and the overwrite, so no other job uses the shared context
  // while it still holds this password.
  std::lock_guard lock(a.kdfMutex);
  int ok = EVP_KDF_derive(a.sha1Kdf, key.bytes, kKeyBytes, params);
  EVP_KDF_CTX_set_params(a.sha1Kdf, forget);  // the library wipes the password it held
  // Tested after the overwrite, so a failed derivation drops the password as well.
  if (ok != 1) throw CryptographicError("key derivation failed");
}

// Lets unique_ptr release the context on the throwing paths too; the library clears the key state
// when it frees it.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Runs AES-256-CBC without padding over whole blocks.
std::string run(bool encrypting, std::string_view in, const CipherSettings& s) {
  Key key;
  // Comes before the empty test, so unusable settings are reported even for empty text.
  deriveKey(s, key);
  if (in.empty()) return {};
  // OpenSSL takes lengths as int; the limit leaves room for the spare block added below.
  if (in.size() % kBlockBytes != 0 || in.size() > INT_MAX - kBlockBytes)
    throw CryptographicError("the cipher text length is not a whole number of blocks");
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CryptographicError("out of memory for the cipher");
  const auto* iv = reinterpret_cast<const unsigned char*>(s.viKey.data());
  // Padding is switched off because encrypt has already filled the last block with zeros; left on,
  // the library would add a block of its own and expect one when deciphering.
  if (EVP_CipherInit_ex(ctx.get(), algorithms().cipher, nullptr, key.bytes, iv, encrypting ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    throw CryptographicError("cipher set-up failed");
  // The spare block is the room OpenSSL may ask for beyond the input. For 32 bytes in, the buffer
  // is 48 and is cut back to the 32 written.
  std::string out(in.size() + kBlockBytes, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
    throw CryptographicError("cipher failed");
  out.resize(static_cast<size_t>(n) + static_cast<size_t>(tail));
  return out;
}

// Maps 'A' to 0, 'a' to 26, '0' to 52 and '/' to 63. '=' gives -1, so fromBase64 must leave the
// padding out of its scan.
int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string toBase64(std::string_view bytes) {
  // Keeps the encoded length, four characters for three bytes, within an int.
  if (bytes.size() > static_cast<size_t>(INT_MAX / 4) * 3) throw CryptographicError("text too long for Base64");
  // The extra byte takes the terminating NUL that EVP_EncodeBlock writes but does not count: 16
  // bytes need 25, and the result is cut to 24.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) throw FormatError("invalid Base64: the length is not a multiple of 4");
  if (text.size() > INT_MAX) throw FormatError("invalid Base64: too long");
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  for (size_t i = 0; i < text.size() - pad; ++i)
    if (base64Value(static_cast<unsigned char>(text[i])) < 0)
      throw FormatError("invalid Base64: a character outside the alphabet");
  if (text.empty()) return {};
  // Strict: the bits after the last byte, below the padding, are zero in the one canonical form.
  if (pad > 0) {
    const int last = base64Value(static_cast<unsigned char>(text[text.size() - pad - 1]));
    if ((last & (pad == 2 ? 0x0F : 0x03)) != 0) throw FormatError("invalid Base64: padding bits that are not zero");
  }
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) != out.size()) throw FormatError("invalid Base64");
  out.resize(out.size() - pad);  // EVP_DecodeBlock counts the padding as zero bytes
  return out;
}

bool isUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // Lead bytes 0xc0 and 0xc1 could start nothing but overlong forms, and those from 0xf5 up
    // would exceed U+10FFFF, so both groups are refused here.
    if (c >= 0xc2 && c <= 0xdf)
      len = 2, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef)
      len = 3, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4)
      len = 4, cp = c & 0x07;
    else
      return false;
    if (n - i < len) return false;
    // Each continuation byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += len;
  }
  return true;
}

std::string encrypt(std::string_view plain, const CipherSettings& settings) {
  std::string padded(plain);
  // Rounds up to whole blocks: 20 bytes become 32, while 16 stay 16.
  padded.resize((padded.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes, '\0');
  std::string sealed = run(true, padded, settings);
  OPENSSL_cleanse(padded.data(), padded.size());
  return toBase64(sealed);
}

std::string decrypt(std::string_view base64, const CipherSettings& settings) {
  std::string sealed = fromBase64(base64);
  // Refuses a partial block before the cost of deriving a key.
  if (sealed.size() % kBlockBytes != 0)
    throw CryptographicError("the cipher text length is not a whole number of blocks");
  std::string plain = run(false, sealed, settings);
  // The zero padding is itself valid UTF-8, so the check can come before the trim. Zeros that
  // ended the original text cannot be told from padding and go with it.
  if (!isUtf8(plain)) throw FormatError("the deciphered text is not UTF-8");
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

}  // namespace Ovaro::cipher
