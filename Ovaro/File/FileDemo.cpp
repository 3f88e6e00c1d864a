#include "Ovaro/File/FileDemo.h"

#include <string>

#include "Ovaro/File/File.h"
#include "engine/core/Log.h"

ENGINE_TYPE(FileDemo, "FileDemo");
ENGINE_TYPE(FileDemo::Data, "FileDemo+Data");

void FileDemo::onStart() {
  data = Ovaro::File::Open<Data>("");
  engine::DebugLog::info(std::to_string(data->gold));
  data->gold += 1;
}
