#include "Ovaro/File/File.h"

#include <filesystem>

#include "Ovaro/File/AtomicFile.h"
#include "Ovaro/File/Device.h"
#include "Ovaro/File/FileDelegate.h"
#include "Ovaro/File/FileJob.h"
#include "Ovaro/File/SaveFormat.h"
#include "Ovaro/Util/String.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

namespace Ovaro {
namespace {

constexpr const char* kUnreadable = "Can't deserialize, file format not found.\nAttemping create another file. \n";

// The settings a job needs, read on the main thread before it starts: workers never touch the
// settings asset.
struct Settings {
  LogType logType{};
  SaveEvent saveEvent{};
  bool encrypt = false;
  CipherSettings cipher;
  [[nodiscard]] const CipherSettings* cipherOrNull() const { return encrypt ? &cipher : nullptr; }
};
Settings current() {
  const Device& d = Device::settings();
  d.warnOfDefaultSecrets();
  return {d.logType, d.saveEvent, d.encrypt, d.cipherSettings()};
}

std::string corruptPathOf(const std::string& path) { return path + ".corrupt"; }
std::string nameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// "<why>; <what is on disk now>", after a failed replacement.
std::string failedWrite(const std::exception& e) {
  const auto* s = dynamic_cast<const SaveError*>(&e);
  const char* after = "; the old file is kept unchanged";
  if (s && !s->hadOld)
    after = s->oldIntact ? "; no file was written" : "; the new file may not survive a power cut";
  else if (s && !s->oldIntact)
    after = "; the old file could not be put back";
  return std::string(e.what()) + after;
}

// The folder of the last warning: an unusable data folder is named once, not once per record.
std::string g_folderWarned;

// What is wrong with the folder of `path`, said once; empty when it can be used. `readable` tells
// whether saves already there can be read: a folder that only refuses writes still can.
std::error_code checkFolder(FileSystem& fs, const std::string& path, bool& readable) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  std::error_code ec = fs.checkFolder(dir);
  readable = !ec || !(ec == std::errc::not_a_directory || ec == std::errc::no_such_file_or_directory);
  if (!ec) {
    if (g_folderWarned == dir) g_folderWarned.clear();  // mended: a new fault is worth a new line
    return ec;
  }
  if (g_folderWarned != dir) {
    g_folderWarned = dir;
    std::string what = ec == std::errc::not_a_directory             ? "it is not a folder"
                       : ec == std::errc::no_such_file_or_directory ? "it does not exist and can't be made"
                                                                    : "it can't be written (" + ec.message() + ")";
    engine::DebugLog::error("[File] the data folder '" + dir + "' can't be used: " + what + "; " +
                            (readable ? "saves already there are read, but " : "") +
                            "nothing is saved this run (records keep their values in memory only)");
  }
  return ec;
}

}  // namespace

std::string File::fileNameOf(const std::string& fullTypeName, const std::string& fileName) {
  return String::insert(fullTypeName, "(", ")") + fileName + Device::settings().fileType;
}

std::string File::pathOf(const std::string& name) { return Device::filePath(name); }

void File::forgetFolderWarningForTests() { g_folderWarned.clear(); }

void File::open(const std::string& path, const Writer& write, const Reader& read) {
  const Settings s = current();
  FileDelegate::Init();
  bool readable = true;
  const bool folderOk = !checkFolder(*FileSystem::current(), path, readable);
  if (!folderOk && !readable) {
    if (hasFlag(s.logType, LogType::Info)) engine::DebugLog::info("File Openned.\n" + path);
    return;  // the record starts from its defaults; the one line above says why
  }

  std::string unreadable;   // why the file could not be read
  bool movedAside = false;  // the unreadable bytes are kept as .corrupt
  std::string notMoved;     // why they could not be
  std::string writeError;
  try {
    runFileJob([&] {
      std::shared_ptr<FileSystem> fs = FileSystem::current();
      removeLeftovers(*fs, path);
      std::string bytes;
      if (std::error_code ec = fs->read(path, bytes, savefile::kMaxBytes)) {
        if (ec != std::errc::no_such_file_or_directory)
          unreadable = "the file " + engine::describeReadError(ec, savefile::kMaxBytes);
      } else {
        try {
          read(savefile::decode(bytes, s.cipherOrNull()));
          return;
        } catch (const std::exception& e) {
          unreadable = e.what();
        }
      }
      if (!unreadable.empty()) {
        // Keep the player's bytes for recovery; a rename needs no disk space.
        if (std::error_code ec = fs->rename(path, corruptPathOf(path))) {
          notMoved = ec.message();
          return;  // never overwrite bytes that could not be kept
        }
        movedAside = true;
      }
      if (!folderOk) return;  // nothing can be written there
      try {
        replaceFile(*fs, path, savefile::encode(write(), s.cipherOrNull()));
      } catch (const std::exception& e) {
        writeError = failedWrite(e);
      }
    });
  } catch (const std::exception& e) {
    writeError = std::string("the file job failed: ") + e.what() + "; the record starts from its defaults";
  }

  if (!unreadable.empty() && hasFlag(s.logType, LogType::Error)) {
    std::string where = movedAside
                            ? "\nThe unreadable file is kept as " + corruptPathOf(path)
                            : "\nThe unreadable file could not be moved aside (" + notMoved + ") and is left as it was";
    engine::DebugLog::error(kUnreadable + unreadable + where);
  }
  if (!writeError.empty()) engine::DebugLog::error("[File] can't write '" + path + "': " + writeError);
  if (hasFlag(s.logType, LogType::Info)) engine::DebugLog::info("File Openned.\n" + path);
}

bool File::save(const std::string& path, const Writer& write, const char* trigger) {
  if (path.empty()) {
    engine::DebugLog::error("[File] can't save a record that File::Open did not open");
    return false;
  }
  const Settings s = current();
  bool readable = true;
  if (checkFolder(*FileSystem::current(), path, readable)) return false;  // said once already
  std::string failure;
  try {
    runFileJob([&] {
      std::shared_ptr<FileSystem> fs = FileSystem::current();
      replaceFile(*fs, path, savefile::encode(write(), s.cipherOrNull()));
    });
  } catch (const std::exception& e) {
    failure = failedWrite(e);
  }
  if (!failure.empty()) {
    engine::DebugLog::error("[File] can't save '" + path + "': " + failure);
    return false;
  }
  if (trigger && hasFlag(s.logType, LogType::Info))
    engine::DebugLog::info(fmt::format("File saved, event {0}\n{1}", trigger, path));
  engine::Transcript::emit("save", {{"file", nameOf(path)}, {"on", trigger ? trigger : "Save"}});
  return true;
}

void File::registerRecord(const std::string& path, const Writer& json, const std::function<bool(const char*)>& saver) {
  FileDelegate& hub = FileDelegate::instance();
  for (const FileDelegate::Data& d : hub.openedFiles)
    if (d.path == path) return;
  hub.openedFiles.emplace_back(path, json());
  hub.onQuit.subscribe([saver] { saver("OnQuit"); });
  if (hasFlag(Device::settings().saveEvent, SaveEvent::OnPause))
    hub.onPause.subscribe([saver](bool paused) {
      if (paused) saver("OnPause");
    });
}

}  // namespace Ovaro
