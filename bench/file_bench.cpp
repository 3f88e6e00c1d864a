// Save files: opening an enciphered record against the bare OpenSSL key derivation and decryption of
// the same file, and a plain open and save against the bare reads and writes they stand on. Each
// figure has its baseline in the same run; the ratios are printed at the end (aim for the
// enciphered open: within 1.2 times its baseline).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "Ovaro/File/Device.h"
#include "Ovaro/File/File.h"
#include "Ovaro/File/NrbfString.h"
#include "Ovaro/File/PlayerPrefs.h"
#include "Ovaro/File/TextCipher.h"
#include "bench/RatioReporter.h"
#include "engine/app/Application.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "program/Registration.h"

namespace {

namespace fs = std::filesystem;

const Ovaro::CipherSettings kCipher{"pOyhVgEsnxKg76W8W0si", "FWGJJARx69nXBzhsie", "MDePTQlk5W5VLKeX"};

// A world, the shipped settings and a preference store of a realistic size in its file.
struct Setup {
  fs::path dir = fs::temp_directory_path() / ("tamble-file-bench-" + std::to_string(::getpid()));
  std::unique_ptr<engine::World> world;
  Ovaro::Device* device = nullptr;

  explicit Setup(bool encrypt) {
    fs::create_directories(dir);
    engine::Assets::setRoot(fs::path(TAMBLE_SOURCE_DIR) / "assets");
    engine::Application::setPersistentDataPath(dir);
    world = std::make_unique<engine::World>();
    device = Ovaro::Device::instance().get();
    device->encrypt = encrypt;
    device->logType = Ovaro::LogType{0};
    device->passwordHash = kCipher.passwordHash;
    device->saltKey = kCipher.saltKey;
    device->viKey = kCipher.viKey;
    std::remove(path().c_str());
    auto prefs = Ovaro::File::Open<Ovaro::PlayerPrefs>("");
    for (int i = 0; i < 40; ++i) prefs->Int.InitKey("level" + std::to_string(i), i * 37);
    for (int i = 0; i < 10; ++i) prefs->String.InitKey("name" + std::to_string(i), "player name " + std::to_string(i));
    for (int i = 0; i < 10; ++i) prefs->Vector3.InitKey("spawn" + std::to_string(i), {0.1f * i, 2, -3});
    Ovaro::File::Save(*prefs);
  }
  ~Setup() {
    world.reset();
    engine::ResourceLoader::clear();
    Ovaro::Device::resetForTests();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  [[nodiscard]] std::string path() const { return (dir / "(Ovaro.PlayerPrefs).ea").string(); }
  [[nodiscard]] std::string bytes() const {
    std::ifstream in(path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

void BM_OpenEnciphered(benchmark::State& state) {
  Setup s(true);
  for (auto _ : state) benchmark::DoNotOptimize(Ovaro::File::Open<Ovaro::PlayerPrefs>(""));
  state.counters["file bytes"] = static_cast<double>(s.bytes().size());
}

// The baseline: the key derivation and the decryption of the same cipher text, and nothing else,
// through OpenSSL's plainest calls.
void bareKeyDerivationAndDecryption(const std::string& sealed, std::string& plain) {
  unsigned char key[32];
  PKCS5_PBKDF2_HMAC(kCipher.passwordHash.data(), static_cast<int>(kCipher.passwordHash.size()),
                    reinterpret_cast<const unsigned char*>(kCipher.saltKey.data()),
                    static_cast<int>(kCipher.saltKey.size()), 1000, EVP_sha1(), 32, key);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key,
                     reinterpret_cast<const unsigned char*>(kCipher.viKey.data()));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int n = 0, tail = 0;
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  EVP_DecryptUpdate(ctx, out, &n, reinterpret_cast<const unsigned char*>(sealed.data()),
                    static_cast<int>(sealed.size()));
  EVP_DecryptFinal_ex(ctx, out + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  benchmark::DoNotOptimize(plain.data());
}

// On the calling thread.
void BM_BareKeyDerivationAndDecryption(benchmark::State& state) {
  Setup s(true);
  const std::string sealed = Ovaro::cipher::fromBase64(Ovaro::nrbf::readString(s.bytes()));
  std::string plain(sealed.size() + 16, '\0');
  for (auto _ : state) bareKeyDerivationAndDecryption(sealed, plain);
}

// On a freshly started thread, as every file job runs: the baseline of the enciphered open.
void BM_BareKeyDerivationAndDecryptionOnAFreshThread(benchmark::State& state) {
  Setup s(true);
  const std::string sealed = Ovaro::cipher::fromBase64(Ovaro::nrbf::readString(s.bytes()));
  std::string plain(sealed.size() + 16, '\0');
  for (auto _ : state) std::thread([&] { bareKeyDerivationAndDecryption(sealed, plain); }).join();
}

void BM_OpenPlain(benchmark::State& state) {
  Setup s(false);
  for (auto _ : state) benchmark::DoNotOptimize(Ovaro::File::Open<Ovaro::PlayerPrefs>(""));
  state.counters["file bytes"] = static_cast<double>(s.bytes().size());
}

// The baseline: reading the file and parsing its JSON on the calling thread.
void BM_BareReadAndParse(benchmark::State& state) {
  Setup s(false);
  for (auto _ : state) {
    std::ifstream in(s.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    benchmark::DoNotOptimize(engine::Json::parse(ss.str()));
  }
}

void BM_SavePlain(benchmark::State& state) {
  Setup s(false);
  auto prefs = Ovaro::File::Open<Ovaro::PlayerPrefs>("");
  for (auto _ : state) benchmark::DoNotOptimize(Ovaro::File::Save(*prefs));
}

// The baseline: writing the same bytes to a temporary file, flushing it, renaming it over the old
// one and flushing the directory, straight through POSIX: the least a save that cannot lose the old
// file must do.
void BM_BareDurableReplace(benchmark::State& state) {
  Setup s(false);
  const std::string bytes = s.bytes(), temp = s.path() + ".bench";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), s.path().c_str());
    int dir = ::open(s.dir.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

BENCHMARK(BM_OpenEnciphered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareKeyDerivationAndDecryptionOnAFreshThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareKeyDerivationAndDecryption)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareReadAndParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDurableReplace)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  program::registerTypes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({
      {"enciphered open", "BM_OpenEnciphered", "BM_BareKeyDerivationAndDecryptionOnAFreshThread", " (aim: <= 1.2)"},
      {"enciphered open", "BM_OpenEnciphered", "BM_BareKeyDerivationAndDecryption", " (on the calling thread)"},
      {"plain open", "BM_OpenPlain", "BM_BareReadAndParse", ""},
      {"plain save", "BM_SavePlain", "BM_BareDurableReplace", ""},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
