#pragma once
// Derives the save cipher's key once per fuzzing process. The cipher derives its key afresh on every
// call (PBKDF2, 1000 rounds), which would leave the fuzzer a few thousand runs a second for work that
// never changes with the input: the settings are fixed. Defining the OpenSSL function here puts it
// ahead of the shared library's; it asks the real one once per settings and replays the answer.
// The cipher hands the password, salt and rounds to the derivation as parameters, which name the
// settings.
#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>

extern "C" int EVP_KDF_derive(EVP_KDF_CTX* ctx, unsigned char* out, size_t keylen, const OSSL_PARAM params[]) {
  using Fn = int (*)(EVP_KDF_CTX*, unsigned char*, size_t, const OSSL_PARAM[]);
  static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "EVP_KDF_derive"));
  auto octets = [&](const char* name) {
    const OSSL_PARAM* p = params ? OSSL_PARAM_locate_const(params, name) : nullptr;
    return p ? std::string(static_cast<const char*>(p->data), p->data_size) : std::string("\x01none");
  };
  unsigned int iter = 0;
  if (const OSSL_PARAM* p = params ? OSSL_PARAM_locate_const(params, OSSL_KDF_PARAM_ITER) : nullptr)
    OSSL_PARAM_get_uint(p, &iter);
  static std::map<std::tuple<std::string, std::string, unsigned, size_t>, std::string> derived;
  auto key = std::make_tuple(octets(OSSL_KDF_PARAM_PASSWORD), octets(OSSL_KDF_PARAM_SALT), iter, keylen);
  auto it = derived.find(key);
  if (it == derived.end()) {
    std::string bytes(keylen, '\0');
    if (real(ctx, reinterpret_cast<unsigned char*>(bytes.data()), keylen, params) != 1) return 0;
    it = derived.emplace(std::move(key), std::move(bytes)).first;
  }
  std::memcpy(out, it->second.data(), keylen);
  return 1;
}
