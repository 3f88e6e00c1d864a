// Whole save files read into the preference store, the record with the most shapes. The first byte
// picks the form (even: plain, odd: enciphered); the rest is the file. Any input either reads or is
// an unreadable file (FormatError, CryptographicError, DataError); what reads, writes back as a text
// that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ovaro/Core/Register.h"
#include "Ovaro/File/PlayerPrefs.h"
#include "Ovaro/File/RecordJson.h"
#include "Ovaro/File/Register.h"
#include "Ovaro/File/SaveFormat.h"
#include "engine/core/Asset.h"
#include "engine/core/Register.h"
#include "engine/render/Register.h"
#include "fuzz/KeyOnce.h"

namespace {
const Ovaro::CipherSettings kSettings{"01101001011010010110", "011010010110100101", "0110100101101001"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine_core::registerTypes();
  engine_render::registerTypes();
  ovaro_core::registerTypes();
  ovaro_file::registerTypes();
  // Sprite references must not reach real assets.
  engine::Assets::setRoot("/nonexistent-fuzz-assets");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool enciphered = data[0] & 1;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const std::string json = Ovaro::savefile::decode(file, enciphered ? &kSettings : nullptr);
    Ovaro::PlayerPrefs prefs;
    Ovaro::recordjson::read(prefs, json, "fuzz");
    const std::string written = Ovaro::recordjson::write(prefs);
    Ovaro::PlayerPrefs back;
    Ovaro::recordjson::read(back, written, "fuzz");
    if (Ovaro::recordjson::write(back) != written) __builtin_trap();
  } catch (const Ovaro::FormatError&) {
  } catch (const Ovaro::CryptographicError&) {
  } catch (const engine::DataError&) {
  }
  return 0;
}
