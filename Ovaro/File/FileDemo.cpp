#include "Ovaro/File/FileDemo.h"

#include <string>

#include "Ovaro/File/File.h"
#include "engine/core/Log.h"

void FileDemo::onStart() {
  data = Ovaro::File::Open<Data>("");
  engine::DebugLog::info(std::to_string(data->gold));
  data->gold += 1;
}
