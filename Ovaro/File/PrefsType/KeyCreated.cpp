// Apart from KeyValuePair.cpp: it reads the save settings, which the fuzzers go without.
#include "Ovaro/File/Device.h"
#include "Ovaro/File/PrefsType/KeyValuePair.h"
#include "engine/core/Log.h"

namespace Ovaro::PrefsType::detail {

void keyCreated(const std::string& key) {
  if (hasFlag(Device::settings().logType, LogType::Info))
    engine::DebugLog::info(fmt::format("[PlayerPrefs]Created key [{0}]", key));
}

}  // namespace Ovaro::PrefsType::detail
