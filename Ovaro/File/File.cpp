#include "Ovaro/File/File.h"

#include <filesystem>
#include <map>
#include <set>

#include "Ovaro/File/Device.h"
#include "Ovaro/File/FileDelegate.h"
#include "Ovaro/File/FileJob.h"
#include "Ovaro/File/SaveFormat.h"
#include "Ovaro/Util/String.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

namespace Ovaro {
namespace {

using engine::FileSystem;
using engine::removeLeftovers;
using engine::replaceFile;
using engine::SaveError;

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

// The last good copy of a record: the file that each save replaces, kept beside it.
std::string previousPathOf(const std::string& path) { return path + ".bak"; }

// Records whose file could not be read, or whose damaged bytes could not be kept: never saved over.
std::set<std::string>& withheld() {
  static std::set<std::string> paths;
  return paths;
}

// A save that fails the same way again and again (a full disk) is said once, and how often it
// repeated is said when it ends: by a success or by another error.
struct Repeats {
  std::string failure;
  long more = 0;
};
std::map<std::string, Repeats>& repeats() {
  static std::map<std::string, Repeats> m;
  return m;
}

void reportSave(const std::string& path, const std::string& failure) {
  Repeats& r = repeats()[path];
  if (!failure.empty() && failure == r.failure) {
    ++r.more;
    return;
  }
  if (r.more > 0)
    engine::DebugLog::error(
        fmt::format("[File] the error above, saving '{}', came {} more time{}", path, r.more, r.more == 1 ? "" : "s"));
  r = {failure, 0};
  if (!failure.empty()) engine::DebugLog::error("[File] can't save '" + path + "': " + failure);
}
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

void File::forgetForTests() {
  g_folderWarned.clear();
  withheld().clear();
  repeats().clear();
}

void File::open(const std::string& path, const Writer& write, const Reader& read) {
  const Settings s = current();
  FileDelegate::Init();
  bool readable = true;
  const bool folderOk = !checkFolder(*FileSystem::current(), path, readable);
  if (!folderOk && !readable) {
    if (hasFlag(s.logType, LogType::Info)) engine::DebugLog::info("File Openned.\n" + path);
    return;  // the record starts from its defaults; the one line above says why
  }

  std::string readError;   // why the file could not be read (it stays as it is)
  std::string unreadable;  // why the bytes read are no record
  std::string aside;       // where they are kept
  std::string notMoved;    // why they could not be
  std::string restored;    // the last good copy the record was read from instead
  std::string writeError;
  try {
    runFileJob([&] {
      std::shared_ptr<FileSystem> fs = FileSystem::current();
      removeLeftovers(*fs, path);
      std::string bytes;
      if (std::error_code ec = fs->read(path, bytes, savefile::kMaxBytes)) {
        if (ec == std::errc::no_such_file_or_directory) {
          if (folderOk) {
            try {
              replaceFile(*fs, path, savefile::encode(write(), s.cipherOrNull()));
            } catch (const std::exception& e) {
              writeError = failedWrite(e);
            }
          }
          return;
        }
        // Not damage: the bytes may be whole and readable tomorrow (a permission, a failing disk).
        readError = "the file " + engine::describeReadError(ec, savefile::kMaxBytes);
        return;
      }
      try {
        read(savefile::decode(bytes, s.cipherOrNull()));
        return;
      } catch (const std::exception& e) {
        unreadable = e.what();
      }
      // Keep the player's bytes for recovery; a rename needs no disk space.
      std::error_code moved;
      aside = engine::keepAside(*fs, path, moved);
      if (aside.empty()) {
        notMoved = moved.message();
        return;  // never overwrite bytes that could not be kept
      }
      std::string good;
      std::string text = write();  // the defaults, unless the last good copy reads
      if (!fs->read(previousPathOf(path), good, savefile::kMaxBytes)) {
        try {
          std::string json = savefile::decode(good, s.cipherOrNull());
          read(json);
          text = std::move(json);
          restored = previousPathOf(path);
        } catch (const std::exception&) {
          // a last good copy that is damaged too: the defaults
        }
      }
      if (!folderOk) return;  // nothing can be written there
      try {
        replaceFile(*fs, path, savefile::encode(text, s.cipherOrNull()));
      } catch (const std::exception& e) {
        writeError = failedWrite(e);
      }
    });
  } catch (const std::exception& e) {
    writeError = std::string("the file job failed: ") + e.what() + "; the record starts from its defaults";
  }

  if (!readError.empty()) {
    withheld().insert(path);
    engine::DebugLog::error("[File] can't read '" + path + "': " + readError +
                            "; it is left as it is, and the record runs from its defaults in memory and is not "
                            "saved this run");
  }
  if (!unreadable.empty() && hasFlag(s.logType, LogType::Error)) {
    std::string where = !aside.empty()
                            ? "\nThe unreadable file is kept as " + aside
                            : "\nThe unreadable file could not be moved aside (" + notMoved + ") and is left as it was";
    if (!restored.empty()) where += "\nThe record is read from its last good copy, " + restored;
    engine::DebugLog::error(kUnreadable + unreadable + where);
  }
  if (!unreadable.empty() && aside.empty()) withheld().insert(path);
  if (!writeError.empty()) engine::DebugLog::error("[File] can't write '" + path + "': " + writeError);
  if (hasFlag(s.logType, LogType::Info)) engine::DebugLog::info("File Openned.\n" + path);
}

bool File::save(const std::string& path, const Writer& write, const char* trigger) {
  if (path.empty()) {
    engine::DebugLog::error("[File] can't save a record that File::Open did not open");
    return false;
  }
  if (withheld().contains(path)) {
    engine::noteSaveOutcome(path, false);  // said when it was opened
    return false;
  }
  const Settings s = current();
  bool readable = true;
  if (checkFolder(*FileSystem::current(), path, readable)) {  // said once already
    engine::noteSaveOutcome(path, false);
    return false;
  }
  std::string failure;
  try {
    runFileJob([&] {
      std::shared_ptr<FileSystem> fs = FileSystem::current();
      replaceFile(*fs, path, savefile::encode(write(), s.cipherOrNull()), previousPathOf(path));
    });
  } catch (const std::exception& e) {
    failure = failedWrite(e);
  }
  engine::noteSaveOutcome(path, failure.empty());
  reportSave(path, failure);
  if (!failure.empty()) return false;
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
