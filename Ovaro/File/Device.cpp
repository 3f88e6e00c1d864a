/*
 * Works out where save files lie and which cipher secrets apply. A file name is checked, then
 * joined to the data folder; the settings come from the loaded asset or, without one, from a
 * shared default record. The secrets in force feed both the default test and the warning, whose
 * mark lasts until a reset.
 */
#include "Ovaro/File/Device.h"

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace Ovaro {

std::string Device::path(const std::string& directory) {
  (void)directory;
  return engine::Application::dataFolder().string();
}

std::string Device::filePath(const std::string& fileName) {
  // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before it.
  // "a/b" is refused, "(Ovaro.PlayerPrefs).ea" passes.
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw std::invalid_argument("a save file name must be a plain file name: '" + fileName + "'");
  return (std::filesystem::path(path(settings().fileDirectory)) / fileName).string();
}

const Device& Device::settings() {
  if (Device* d = instance().get()) return *d;
  // Built once, so the returned reference stays valid; the asset is still looked up again on each
  // call.
  static const Device fresh;
  return fresh;
}

namespace {
bool g_warnedOfDefaults = false;
std::string orDefault(const std::string& authored, const char* fallback) {
  return authored.empty() ? fallback : authored;
}
}  // namespace

CipherSettings Device::cipherSettings() const {
  return {orDefault(passwordHash, kDefaultPasswordHash), orDefault(saltKey, kDefaultSaltKey),
          orDefault(viKey, kDefaultViKey)};
}

bool Device::usesDefaultSecrets() const {
  const CipherSettings s = cipherSettings();
  // Compares values in force, so a default typed into the asset counts like an empty field.
  return s.passwordHash == kDefaultPasswordHash || s.saltKey == kDefaultSaltKey || s.viKey == kDefaultViKey;
}

void Device::warnOfDefaultSecrets() const {
  if (!encrypt || g_warnedOfDefaults || !usesDefaultSecrets()) return;
  g_warnedOfDefaults = true;
  engine::DebugLog::warning(
      "[File] save files are enciphered with the default secrets (none authored in the Device settings): "
      "anyone can read them");
}

void Device::resetForTests() {
  ScriptableSingleton<Device>::resetForTests();
  g_warnedOfDefaults = false;
}
// The base registers only its own reset, which leaves the warning mark set.
const engine::ProcessReset kResetForTests{&Device::resetForTests};

void Device::describe(engine::meta::TypeBuilder<Device>& t) {
  t.field("logType", &Device::logType)
      .field("saveEvent", &Device::saveEvent)
      .field("fileDirectory", &Device::fileDirectory)
      .field("fileType", &Device::fileType)
      .field("passwordHash", &Device::passwordHash)
      .field("saltKey", &Device::saltKey)
      .field("viKey", &Device::viKey)
      .field("encrypt", &Device::encrypt);
}

}  // namespace Ovaro
