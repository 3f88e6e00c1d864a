#pragma once
// Derives the save cipher's key once per fuzzing process. The cipher derives its key afresh on every
// call (PBKDF2, 1000 rounds), which would leave the fuzzer a few thousand runs a second for work that
// never changes with the input: the settings are fixed. Defining the OpenSSL function here puts it
// ahead of the shared library's; it asks the real one once per settings and replays the answer.
#include <dlfcn.h>
#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>

extern "C" int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                                 const EVP_MD* digest, int keylen, unsigned char* out) {
  using Fn = int (*)(const char*, int, const unsigned char*, int, int, const EVP_MD*, int, unsigned char*);
  static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "PKCS5_PBKDF2_HMAC"));
  static std::map<std::tuple<std::string, std::string, int, const EVP_MD*, int>, std::string> derived;
  auto key = std::make_tuple(std::string(pass, static_cast<size_t>(passlen)),
                             std::string(reinterpret_cast<const char*>(salt), static_cast<size_t>(saltlen)), iter,
                             digest, keylen);
  auto it = derived.find(key);
  if (it == derived.end()) {
    std::string bytes(static_cast<size_t>(keylen), '\0');
    if (real(pass, passlen, salt, saltlen, iter, digest, keylen, reinterpret_cast<unsigned char*>(bytes.data())) != 1)
      return 0;
    it = derived.emplace(std::move(key), std::move(bytes)).first;
  }
  std::memcpy(out, it->second.data(), static_cast<size_t>(keylen));
  return 1;
}
