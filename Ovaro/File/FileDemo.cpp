/*
 * Opens the record, then logs its gold before adding 1, so the log shows the value as loaded.
 */
#include "Ovaro/File/FileDemo.h"

#include <string>

#include "Ovaro/File/File.h"
#include "engine/codec/Describe.h"
#include "engine/core/Log.h"

void FileDemo::onStart() {
  data = Ovaro::File::Open<Data>("");
  engine::DebugLog::info(std::to_string(data->gold));
  data->gold += 1;
}

void FileDemo::Data::describe(engine::meta::TypeBuilder<Data>& t) { t.field("gold", &Data::gold); }
