#pragma once
// Save files of data records. A record of type T lives in "(" + T's full type name + ")" + name
// part + Device::fileType, directly in the persistent data directory, as its compact JSON text,
// plain or enciphered (Device::encrypt). Every read and write runs as a file job: on a fresh
// worker thread while the caller waits.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Ovaro/File/ISerializable.h"
#include "Ovaro/File/RecordJson.h"

namespace Ovaro {

template <class T>
concept FileRecord = std::derived_from<T, ISerializable> && std::default_initializable<T>;

class File {
 public:
  /// Loads the record from its save file, or writes a new file holding T's defaults when there is
  /// none or it cannot be read (the unreadable bytes are kept beside it, as ".corrupt"). The record
  /// is registered with the hub, which saves it at quit (and at pause with the OnPause bit); a
  /// second Open of the same file returns a separate record that is not registered. Main thread.
  template <FileRecord T>
  static std::shared_ptr<T> Open(const std::string& fileName) {
    const std::string name = fileNameOf<T>(fileName);
    const std::string path = pathOf(name);
    auto record = std::make_shared<T>();
    open(
        path, [&] { return recordjson::write(*record); },
        [&](std::string_view text) {
          auto loaded = std::make_shared<T>();
          recordjson::read(*loaded, text, name);
          record = std::move(loaded);  // only a record read whole replaces the fresh one
        });
    record->setPath(path);
    registerRecord(
        path, [&] { return recordjson::write(*record); },
        [record](const char* trigger) {
          return save(
              record->path(), [&] { return recordjson::write(*record); }, trigger);
        });
    return record;
  }

  /// Replaces the record's save file (at file.path(), set by Open) with its current state, so that
  /// the file is always the old or the new one, whole. A failure is logged as an error line and
  /// leaves the old file as it was. Returns whether the new file is in place. Main thread.
  template <FileRecord T>
  static bool Save(const T& file) {
    return save(
        file.path(), [&] { return recordjson::write(file); }, nullptr);
  }

  /// The save-file name of T with the name part `fileName`: "(Ovaro.PlayerPrefs).ea".
  template <class T>
  static std::string fileNameOf(const std::string& fileName) {
    return fileNameOf(engine::meta::typeOf<T>().fullName, fileName);
  }
  static std::string fileNameOf(const std::string& fullTypeName, const std::string& fileName);
  /// Forgets what this process learnt of the files (an unusable folder named already, files that
  /// could not be read, repeated failures): a fresh process state.
  static void forgetForTests();

 private:
  using Writer = std::function<std::string()>;
  using Reader = std::function<void(std::string_view)>;
  static std::string pathOf(const std::string& name);
  static void open(const std::string& path, const Writer& write, const Reader& read);
  /// `trigger` names the hub event ("OnQuit", "OnPause") or is null for an explicit save.
  static bool save(const std::string& path, const Writer& write, const char* trigger);
  static void registerRecord(const std::string& path, const Writer& json,
                             const std::function<bool(const char*)>& saver);
};

}  // namespace Ovaro
