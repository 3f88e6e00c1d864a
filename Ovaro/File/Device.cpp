#include "Ovaro/File/Device.h"

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"

namespace Ovaro {

std::string Device::path(const std::string& directory) {
  (void)directory;
  return engine::Application::persistentDataPath().string();
}

std::string Device::filePath(const std::string& fileName) {
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw std::invalid_argument("a save file name must be a plain file name: '" + fileName + "'");
  return (std::filesystem::path(path(settings().fileDirectory)) / fileName).string();
}

const Device& Device::settings() {
  if (Device* d = instance().get()) return *d;
  static const Device fresh;
  return fresh;
}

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
