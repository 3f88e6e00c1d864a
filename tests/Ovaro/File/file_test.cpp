// File-backed records: loading, falling back to defaults, the save-on-exit hub, and saves that
// fail at each step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "Ovaro/File/File.h"
#include "Ovaro/File/FileDelegate.h"
#include "Ovaro/File/FileDemo.h"
#include "Ovaro/File/FileJob.h"
#include "Ovaro/File/SaveFormat.h"
#include "Ovaro/File/Serializable.h"
#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/meta/Json.h"
#include "tests/Ovaro/File/FileTestSupport.h"

namespace {

using engine::LogLevel;
using tamble::testing::FileTest;
using tamble::testing::kVectorSettings;
using tamble::testing::Progress;
using tamble::testing::Sample;

// File names are built from the record's type in parentheses, with a nested type joined by '+',
// then an optional name part and .ea, as in "(Sample+Data).ea" and "(Progress)slot2.ea" below.
const char* kProgress = "(Progress).ea";
// Compared as exact text, so a change in member order, in spacing or in how 0.1 is printed fails
// the tests that use it.
const char* kDefaults = R"({"gold":5,"speed":0.1,"name":"Ann"})";
// Matched byte for byte against the start of the logged line, spelling and trailing space
// included. The rest of the line, which names the kept copy, is checked on its own.
const char* kUnreadable = "Can't deserialize, file format not found.\nAttemping create another file. \n";

// The first call of instance() is what opens a record: it finds no file, so it writes the defaults
// and logs the path. Tests that need a certain file or device setting must therefore prepare it
// before that call.
TEST_F(FileTest, FirstRunWritesTheDefaultsAndMakesTheHub) {
  Progress& p = Progress::instance();
  EXPECT_EQ(p.gold, 5);
  EXPECT_EQ(p.path(), pathOf(kProgress));
  EXPECT_EQ(read(kProgress), kDefaults);  // compact, declaration order, shortest float
  EXPECT_TRUE(log->contains("File Openned.\n" + pathOf(kProgress)));
  // The second call gives the same object and does not register it again, which is why the hub
  // counts two files below and not three.
  EXPECT_EQ(&Progress::instance(), &p);

  EXPECT_EQ(Sample::Data::instance().path(), pathOf("(Sample+Data).ea"));
  EXPECT_EQ(read("(Sample+Data).ea"), R"({"seen":false})");

  Ovaro::FileDelegate& hub = Ovaro::FileDelegate::instance();
  EXPECT_EQ(hub.name(), "----------FileDelegate----------");
  EXPECT_TRUE(hub.sceneObject().persistent());
  ASSERT_EQ(hub.openedFiles.size(), 2u);
  // The hub lists records in the order they were opened; the saves at quit follow the same order.
  EXPECT_EQ(hub.openedFiles[0].path, pathOf(kProgress));
  EXPECT_EQ(hub.openedFiles[0].jsonData, kDefaults);
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

TEST_F(FileTest, FirstRunEnciphered) {
  // Set before the first instance() call, since opening the record already writes the file.
  encipherWith(kVectorSettings);
  Progress::instance();
  EXPECT_EQ(Ovaro::savefile::decode(read(kProgress), &kVectorSettings), kDefaults);
  // 0x0b is the byte that ends the enciphered stream. The JSON of the defaults has no such byte,
  // so finding it shows that the file is not plain text.
  EXPECT_NE(read(kProgress).find('\x0b'), std::string::npos);
}

TEST_F(FileTest, EncipheringWithNoSecretsAuthoredUsesTheDefaultsWithOneWarning) {
  // A fresh record's secrets are the defaults: with encryption on and none authored (or authored
  // empty), saves still work, and one warning says that anyone can read such files.
  const Ovaro::Device fresh;
  // The same lengths as the settings in cipher_test.cpp, where encrypt refuses a salt or a vector
  // of four characters. The 16 of the vector is one AES block.
  EXPECT_EQ(fresh.passwordHash.size(), 20u);
  EXPECT_EQ(fresh.saltKey.size(), 18u);
  EXPECT_EQ(fresh.viKey.size(), 16u);
  encipherWith({"", "", ""});
  Progress& p = Progress::instance();
  // Taken from the fresh record and not from the device in use, whose secrets were just authored
  // as empty.
  const Ovaro::CipherSettings defaults{fresh.passwordHash, fresh.saltKey, fresh.viKey};
  EXPECT_EQ(Ovaro::savefile::decode(read(kProgress), &defaults), kDefaults);
  p.gold = 8;
  Sample::Data::instance();
  EXPECT_TRUE(Progress::Save());
  EXPECT_NE(Ovaro::savefile::decode(read(kProgress), &defaults).find(R"("gold":8)"), std::string::npos);
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
  // By now three writes have used the default secrets: two records opened for the first time and
  // one save. A warning for each write or each record would give more than one line here.
  auto warnings = lines(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("default"), std::string::npos);
}

TEST_F(FileTest, ReadsFilesOfAnyCorrectWriterAndOfOlderVersions) {
  // Any layout and member order; a member added since the file was written keeps its default.
  const char* file = "{ \"name\" : \"B\\u00e9a\",\n  \"gold\": 9 }";
  write(kProgress, file);
  Progress& p = Progress::instance();
  EXPECT_EQ(p.gold, 9);
  // The file holds the JSON escape for this character, and the member must hold the character
  // itself.
  EXPECT_EQ(p.name, "B\u00e9a");
  EXPECT_FLOAT_EQ(p.speed, 0.1f);
  EXPECT_EQ(read(kProgress), file);  // opening does not rewrite a good file
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

// A name the record does not know, or a member it always wrote gone, is damage: read as it stands,
// a flipped bit in a name would reset that member without a word.
TEST_F(FileTest, UnknownOrMissingMembersAreDamage) {
  // Of the three members only gold has to be present: files with just gold, or without speed, open
  // normally in the other tests, while the last text here has both others and is still damage.
  // "gild" is one letter away from "gold", as a damaged name would be.
  for (const char* text : {R"({"extra":[1,2],"gold":9})", R"({"gild":9})", "{}", R"({"speed":0.5,"name":"B"})"}) {
    SCOPED_TRACE(text);
    // Without the reset, instance() would return the record of the previous round and never look
    // at the new file.
    Ovaro::SerializableBase::resetInstancesForTests();
    log->clear();
    write(kProgress, text);
    EXPECT_EQ(Progress::instance().gold, 5);
    EXPECT_EQ(latestAside(kProgress), text);
    EXPECT_EQ(lines(LogLevel::Error).size(), 1u);
  }
}

TEST_F(FileTest, LeftoversOfASaveCutShortAreIgnoredAndRemoved) {
  // A child that exits at once and has been waited for leaves a process id that is no longer
  // running. The leftovers named after it thus belong to a dead process and not to a save still
  // under way.
  const pid_t gone = fork();
  // _exit ends the child without running exit handlers or flushing the output buffers it copied
  // from the test process.
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  // With a process id of 4711 this gives "(Progress).ea.4711-0", to which .tmp or .keep is added.
  const std::string leftover = std::string(kProgress) + "." + std::to_string(gone) + "-0";
  write(kProgress, R"({"gold":9})");
  write(leftover + ".tmp", R"({"gold":10,"na)");
  write(leftover + ".keep", R"({"gold":9})");
  // The 9 comes from the real file; the .tmp holds a 10 in JSON that breaks off in the middle of a
  // member.
  EXPECT_EQ(Progress::instance().gold, 9);
  EXPECT_FALSE(exists(leftover + ".tmp"));
  EXPECT_FALSE(exists(leftover + ".keep"));
}

// Reads that fail at one step, as a denied permission or a failing disk does.
class FailingReads : public engine::FileSystem {
 public:
  // The override for the chosen step returns the error and the others pass on to the real file
  // system, so the steps before the failing one really happen.
  enum Step { Open, Stat, Read };
  // generic_category reads the number as an errno value, which turns EACCES into the "Permission
  // denied" that the cases below look for.
  FailingReads(Step step, int error) : step_(step), error_(error, std::generic_category()) {}
  std::error_code openForReading(const std::string& p, int& fd) override {
    return step_ == Open ? error_ : FileSystem::openForReading(p, fd);
  }
  std::error_code stat(int fd, Info& info) override { return step_ == Stat ? error_ : FileSystem::stat(fd, info); }
  std::error_code readSome(int fd, char* data, size_t size, size_t& got) override {
    return step_ == Read ? error_ : FileSystem::readSome(fd, data, size, got);
  }

 private:
  Step step_;
  std::error_code error_;
};

// A file that cannot be read is no damage: it stays as it is, nothing is moved aside, the record
// runs from its defaults in memory and is never saved over it, and once the fault is gone the next
// launch reads it. What is not a regular file (a FIFO, a device) is never waited on or read.
TEST_F(FileTest, AFileThatCannotBeReadIsLeftAsItIsAndNotSavedOver) {
  alarm(60);  // a hang fails the test instead of the whole run
  const char* saved = R"({"gold":9,"speed":0.1,"name":"Ann"})";
  const struct {
    const char* what;
    // A null result keeps the real file system in use, as install(nullptr) does elsewhere. The
    // FIFO and the device need no simulated error, because the trouble lies in the file itself.
    std::function<std::shared_ptr<engine::FileSystem>()> fs;
    const char* says;
    const char* special = nullptr;  // a FIFO or a device instead of the file
  } cases[] = {
      {"open refused", [] { return std::make_shared<FailingReads>(FailingReads::Open, EACCES); }, "Permission denied"},
      {"stat fails", [] { return std::make_shared<FailingReads>(FailingReads::Stat, EIO); }, "Input/output error"},
      {"read fails", [] { return std::make_shared<FailingReads>(FailingReads::Read, EIO); }, "Input/output error"},
      {"a FIFO", [] { return nullptr; }, "not a regular file", "fifo"},
      {"a device", [] { return nullptr; }, "not a regular file", "device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ovaro::SerializableBase::resetInstancesForTests();
    log->clear();
    // mkfifo and create_symlink fail on a name that already exists, so whatever the previous case
    // left must go first. remove() deletes a symlink itself, not what it points to.
    std::filesystem::remove(pathOf(kProgress));
    // Opening a FIFO that has no writer normally blocks, and /dev/zero never comes to an end, so a
    // reader that did not check the kind of file first could hang on either.
    if (!c.special)
      write(kProgress, saved);
    else if (std::string(c.special) == "fifo")
      ASSERT_EQ(mkfifo(pathOf(kProgress).c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", pathOf(kProgress));
    // Installed once the file is in place, so that the fault meets the record's own reading.
    engine::FileSystem::install(c.fs());

    Progress& p = Progress::instance();
    EXPECT_EQ(p.gold, 5);
    p.gold = 12;
    // FailingReads leaves the writing calls alone, so false here means that the record declines to
    // save, not that a write was tried and failed.
    EXPECT_FALSE(Progress::Save());
    world->sendQuit();
    engine::FileSystem::install(nullptr);

    auto errors = lines(LogLevel::Error);
    // Opening, Save() and the quit all meet the same unreadable file, yet together they may log a
    // single line.
    ASSERT_EQ(errors.size(), 1u) << "said once";
    EXPECT_EQ(errors[0].rfind("[File] can't read '" + pathOf(kProgress) + "'", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("not saved"), std::string::npos) << errors[0];
    EXPECT_TRUE(engine::keptAside(pathOf(kProgress)).empty());
    EXPECT_EQ(engine::filesNotSaved(), std::vector<std::string>{pathOf(kProgress)});
    if (!c.special) {
      EXPECT_EQ(read(kProgress), saved);
      Ovaro::SerializableBase::resetInstancesForTests();
      EXPECT_EQ(Progress::instance().gold, 9) << "the next launch reads it";
    } else {
      // is_regular_file follows the symlink to the device. Had a save replaced the name by a
      // rename, a regular file would be here now.
      EXPECT_FALSE(std::filesystem::is_regular_file(pathOf(kProgress)));
    }
    // The old world is destroyed before the new one is built. Assigning the new one directly would
    // have both alive for a moment.
    world.reset();
    world = std::make_unique<engine::World>();
  }
  // Cancels the timer, which would otherwise go off during a later test and kill the whole
  // process.
  alarm(0);
}

// Damaged copies kept aside never replace one another; only the latest few stay.
TEST_F(FileTest, EveryDamagedCopyIsKeptUnderANameOfItsOwnUpToACap) {
  // Three rounds more than the cap, so the copies of rounds 0, 1 and 2 must have been dropped.
  // With a cap of 5, for example, rounds 0 to 7 run and "garbage 3" to "garbage 7" remain, oldest
  // first.
  for (int i = 0; i < engine::kKeptAsideCopies + 3; ++i) {
    Ovaro::SerializableBase::resetInstancesForTests();
    write(kProgress, "garbage " + std::to_string(i));
    EXPECT_EQ(Progress::instance().gold, 5);
  }
  const auto copies = engine::keptAside(pathOf(kProgress));
  ASSERT_EQ(copies.size(), static_cast<size_t>(engine::kKeptAsideCopies));
  for (size_t k = 0; k < copies.size(); ++k)
    EXPECT_EQ(read(std::filesystem::path(copies[k]).filename().string()), "garbage " + std::to_string(k + 3));
  // The numbers count up from 1 and go on past the cap: the last round, kKeptAsideCopies + 2
  // counted from 0, gets the suffix kKeptAsideCopies + 3. No number is given out again when old
  // copies go.
  EXPECT_EQ(copies.back(), pathOf(kProgress) + ".corrupt." + std::to_string(engine::kKeptAsideCopies + 3));
}

// The header is passed with its length of 22 because it begins with a zero byte, where a plain C
// string would end. The byte 0x18 is 24, the length of the Base64 text, and 0x0b closes the
// stream.
TEST_F(FileTest, ReadsAnEncipheredFileMadeByTheOpensslCommand) {
  // {"gold":7} under kVectorSettings: see kGoldStream in cipher_test.cpp for how it was made.
  const std::string stream =
      std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00", 22) +
      "\x18"
      "IqAYWgr1aljWKI2UTgxVSA=="
      "\x0b";
  encipherWith(kVectorSettings);
  write(kProgress, stream);
  EXPECT_EQ(Progress::instance().gold, 7);
  EXPECT_EQ(Progress::instance().name, "Ann");
}

TEST_F(FileTest, UnreadableFilesFallBackToTheDefaultsAndAreKept) {
  const std::string enciphered = Ovaro::savefile::encode(R"({"gold":9})", &kVectorSettings);
  struct Case {
    const char* what;
    std::string bytes;
    bool encrypt;
  };
  // The last case changes index 23, the first Base64 character: 22 header bytes and one length
  // byte come before it. The stream around it stays well formed and only its text is bad. The
  // integer out of range is 2^32, one more than 32 bits can hold.
  const Case cases[] = {
      {"garbage", "\x01\x02garbage\xff", false},
      {"empty", "", false},
      {"not an object", "[1,2]", false},
      {"truncated JSON", R"({"gold":9)", false},
      {"nested 100,000 deep", R"({"name":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"gold":9})",
       false},
      {"a member of the wrong type", R"({"gold":"nine"})", false},
      {"an integer out of range", R"({"gold":4294967296})", false},
      {"not UTF-8", "{\"name\":\"\xc3\x28\"}", false},
      {"enciphered, read plain", enciphered, false},
      {"plain, read enciphered", R"({"gold":9})", true},
      {"enciphered under other settings", Ovaro::savefile::encode(R"({"gold":9})", &kVectorSettings), true},
      {"a stream around bad Base64", std::string(enciphered).replace(23, 1, "*"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ovaro::SerializableBase::resetInstancesForTests();
    log->clear();
    device->encrypt = c.encrypt;
    // The damaged file was enciphered under kVectorSettings. Only the case about other settings
    // gives the device a different salt, and thereby a different key, to read it with.
    Ovaro::CipherSettings other = kVectorSettings;
    if (std::string(c.what) == "enciphered under other settings") other.saltKey = "000000000000000000";
    device->passwordHash = other.passwordHash;
    device->saltKey = other.saltKey;
    device->viKey = other.viKey;
    write(kProgress, c.bytes);

    Progress& p = Progress::instance();
    EXPECT_EQ(p.gold, 5);
    // The defaults are written in the form the device is set to, whatever form the unreadable file
    // had. In the case "enciphered, read plain" the new file is plain.
    EXPECT_EQ(Ovaro::savefile::decode(read(kProgress), c.encrypt ? &other : nullptr), kDefaults);
    // The copy set aside must hold the same bytes as before, even when the file was empty.
    EXPECT_EQ(latestAside(kProgress), c.bytes);
    auto errors = lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(kUnreadable, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("kept as " + engine::keptAside(pathOf(kProgress)).back()), std::string::npos) << errors[0];
  }
}

TEST_F(FileTest, WithoutTheErrorBitAnUnreadableFileIsReplacedQuietly) {
  // Info leaves out the error bit. That silences the message only: the record still falls back to
  // its defaults and writes them to the file.
  device->logType = Ovaro::LogType::Info;
  write(kProgress, "garbage");
  EXPECT_EQ(Progress::instance().gold, 5);
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
  EXPECT_EQ(read(kProgress), kDefaults);
}

TEST_F(FileTest, ChangesReachTheDiskOnlyAtQuitInTheOrderRecordsWereOpened) {
  // Opened in the reverse of the first test's order, and also against the alphabet, so the order
  // seen at quit can come only from the order of opening.
  Sample::Data::instance().seen = true;
  Progress::instance().gold = 40;
  run(1);
  // Both records have changed in memory, but running on does not save them.
  EXPECT_EQ(read(kProgress), kDefaults);
  EXPECT_EQ(read("(Sample+Data).ea"), R"({"seen":false})");

  world->sendQuit();
  EXPECT_EQ(read(kProgress), R"({"gold":40,"speed":0.1,"name":"Ann"})");
  EXPECT_EQ(read("(Sample+Data).ea"), R"({"seen":true})");
  auto info = lines(LogLevel::Info);
  auto first = std::find(info.begin(), info.end(), "File saved, event OnQuit\n" + pathOf("(Sample+Data).ea"));
  auto second = std::find(info.begin(), info.end(), "File saved, event OnQuit\n" + pathOf(kProgress));
  ASSERT_NE(first, info.end());
  EXPECT_LT(first, second);
  // Drops the other events, so that entries 0 and 1 are the two saves in the order they happened.
  std::erase_if(transcript, [](const auto& line) { return line["event"] != "save"; });
  ASSERT_EQ(transcript.size(), 2u);
  EXPECT_EQ(transcript[0]["event"], "save");
  EXPECT_EQ(transcript[0]["file"], "(Sample+Data).ea");
  EXPECT_EQ(transcript[1]["file"], kProgress);
  EXPECT_EQ(transcript[1]["on"], "OnQuit");
}

TEST_F(FileTest, PauseSavesOnlyWithTheOnPauseBit) {
  Progress::instance().gold = 6;  // opened without the bit: not subscribed to pauses
  device->saveEvent = Ovaro::SaveEvent::OnPause;
  Sample::Data::instance().seen = true;  // opened with it

  // Only the start of a pause (true) saves; its end (false) must leave the file as it is.
  world->sendPause(false);
  EXPECT_EQ(read("(Sample+Data).ea"), R"({"seen":false})");
  world->sendPause(true);
  EXPECT_EQ(read("(Sample+Data).ea"), R"({"seen":true})");
  EXPECT_TRUE(log->contains("File saved, event OnPause\n" + pathOf("(Sample+Data).ea")));
  EXPECT_EQ(read(kProgress), kDefaults);

  world->sendQuit();
  // Progress missed the pause, but the change is still in memory and the quit writes it.
  EXPECT_EQ(read(kProgress), R"({"gold":6,"speed":0.1,"name":"Ann"})");
}

TEST_F(FileTest, ASecondOpenIsASeparateUnregisteredRecord) {
  Progress::instance().gold = 11;
  std::shared_ptr<Progress> second = Ovaro::File::Open<Progress>("");
  EXPECT_NE(second.get(), &Progress::instance());
  EXPECT_EQ(second->gold, 5);  // read from the file, which still holds the defaults
  // This value never reaches the disk. Open() gives a record the hub does not know, so the quit
  // saves only the one from instance(), with its 11.
  second->gold = 99;
  EXPECT_EQ(Ovaro::FileDelegate::instance().openedFiles.size(), 1u);

  world->sendQuit();
  EXPECT_EQ(read(kProgress), R"({"gold":11,"speed":0.1,"name":"Ann"})");
}

TEST_F(FileTest, ANamePartMakesAnotherFile) {
  std::shared_ptr<Progress> slot = Ovaro::File::Open<Progress>("slot2");
  EXPECT_EQ(slot->path(), pathOf("(Progress)slot2.ea"));
  EXPECT_EQ(read("(Progress)slot2.ea"), kDefaults);
  // The name part becomes part of a file name, so one that leads out of the data folder is refused
  // with an exception instead of a log line.
  EXPECT_THROW(Ovaro::File::Open<Progress>("../elsewhere"), std::invalid_argument);
}

// Makes one step of a file replacement fail with one error.
class FailingFileSystem : public engine::FileSystem {
 public:
  FailingFileSystem(engine::SaveStep step, int error) : step_(step), error_(error, std::generic_category()) {}
  std::error_code open(const std::string& p, int& fd) override {
    return step_ == engine::SaveStep::Open ? error_ : FileSystem::open(p, fd);
  }
  std::error_code write(int fd, const char* data, size_t size, size_t& written) override {
    // Part of the bytes go out before the failure, as on a disk that fills up.
    if (step_ == engine::SaveStep::Write && wrote_) return error_;
    wrote_ = true;
    // At most 4 bytes go out per call whichever step is to fail, so the saver has to repeat short
    // writes until all is written. The 35 bytes of the defaults take nine calls: eight of 4 bytes
    // and one of 3.
    return FileSystem::write(fd, data, std::min<size_t>(size, 4), written);
  }
  std::error_code flush(int fd) override { return step_ == engine::SaveStep::Flush ? error_ : FileSystem::flush(fd); }
  std::error_code close(int fd) override {
    // The real close happens even when an error is to be reported, so the descriptor does not stay
    // open.
    std::error_code ec = FileSystem::close(fd);
    return step_ == engine::SaveStep::Close ? error_ : ec;
  }
  std::error_code rename(const std::string& from, const std::string& to) override {
    // Only the rename of the new file fails; putting the old one back still works.
    if (step_ == engine::SaveStep::Rename && from.ends_with(".tmp")) return error_;
    return FileSystem::rename(from, to);
  }
  std::error_code flushDirectory(const std::string& dir) override {
    return step_ == engine::SaveStep::DirectoryFlush ? error_ : FileSystem::flushDirectory(dir);
  }

 private:
  engine::SaveStep step_;
  std::error_code error_;
  // Never set back. For the Write step one object lets a single short write through, and later
  // saves that use the same object fail at their first write.
  bool wrote_ = false;
};

TEST_F(FileTest, AFailedSaveKeepsTheOldFileAndTheNextSaveSucceeds) {
  const engine::SaveStep steps[] = {engine::SaveStep::Open,   engine::SaveStep::Write,
                                    engine::SaveStep::Flush,  engine::SaveStep::Close,
                                    engine::SaveStep::Rename, engine::SaveStep::DirectoryFlush};
  const int errors[] = {ENOSPC, EIO, EROFS};
  for (bool encrypt : {false, true}) {
    Ovaro::SerializableBase::resetInstancesForTests();
    device->encrypt = encrypt;
    encipherWith(kVectorSettings);
    // encipherWith also turns encryption on, as FirstRunEnciphered relies on, so the flag has to
    // be set again for the plain round.
    device->encrypt = encrypt;
    // The file left by the plain round would count as damaged when read as an enciphered one.
    std::remove(pathOf(kProgress).c_str());
    Progress& p = Progress::instance();
    for (engine::SaveStep step : steps)
      for (int error : errors) {
        SCOPED_TRACE(std::string(engine::stepName(step)) + ", " + std::strerror(error) +
                     (encrypt ? ", enciphered" : ""));
        log->clear();
        const std::string before = read(kProgress);
        // Makes the new content differ from the old. Otherwise an unchanged file after the failed
        // save would prove nothing.
        p.gold += 1;
        engine::FileSystem::install(std::make_shared<FailingFileSystem>(step, error));
        EXPECT_FALSE(Progress::Save());
        // When the directory flush fails, the new file already has the final name, so finding the
        // old content here means that the old file was put back.
        EXPECT_EQ(read(kProgress), before);
        EXPECT_FALSE(exists(std::string(kProgress) + ".tmp"));
        EXPECT_FALSE(exists(std::string(kProgress) + ".keep"));
        auto errorLines = lines(LogLevel::Error);
        ASSERT_EQ(errorLines.size(), 1u);
        EXPECT_EQ(errorLines[0], "[File] can't save '" + pathOf(kProgress) + "': " + engine::stepName(step) +
                                     " failed: " + std::strerror(error) + "; the old file is kept unchanged");

        engine::FileSystem::install(nullptr);
        // The failed save did not touch the value in memory, so simply saving again writes it.
        EXPECT_TRUE(Progress::Save());
        const std::string json = Ovaro::savefile::decode(read(kProgress), encrypt ? &kVectorSettings : nullptr);
        // gold grows with each round, so the expected text is made from the record and is not a
        // constant.
        EXPECT_EQ(json, Ovaro::recordjson::write(p));
      }
  }
}

// A disk that stays full fails every save the same way: said once, and how often when it ends.
TEST_F(FileTest, ASaveThatFailsAgainAndAgainIsSaidOnceAndCounted) {
  Progress& p = Progress::instance();
  log->clear();
  engine::FileSystem::install(std::make_shared<FailingFileSystem>(engine::SaveStep::Write, ENOSPC));
  for (int i = 0; i < 1024; ++i) {
    p.gold = i;
    EXPECT_FALSE(Progress::Save());
  }
  EXPECT_EQ(lines(LogLevel::Error).size(), 1u);
  // A file is listed once however often its save fails, and leaves the list when a save succeeds.
  EXPECT_EQ(engine::filesNotSaved(), std::vector<std::string>{pathOf(kProgress)});
  engine::FileSystem::install(nullptr);
  EXPECT_TRUE(Progress::Save());
  auto errors = lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  // 1024 saves failed and the first was logged at once, which leaves 1023 to be counted. The count
  // comes with the first save that succeeds, and at error level too.
  EXPECT_EQ(errors[1], "[File] the error above, saving '" + pathOf(kProgress) + "', came 1023 more times");
  EXPECT_TRUE(engine::filesNotSaved().empty());
}

// Every rename and link fails, as on a file system that went read-only.
class NoRenames : public engine::FileSystem {
 public:
  std::error_code rename(const std::string&, const std::string&) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }
  // A second name for the same file would be another way to keep its bytes, so link has to fail
  // along with rename.
  std::error_code link(const std::string&, const std::string&) override {
    return std::make_error_code(std::errc::read_only_file_system);
  }
};

TEST_F(FileTest, UnreadableBytesThatCannotBeMovedAsideAreNeverOverwritten) {
  write(kProgress, "garbage");
  engine::FileSystem::install(std::make_shared<NoRenames>());
  EXPECT_EQ(Progress::instance().gold, 5);
  // No other copy of these bytes exists, so they must stay where they are while the record runs on
  // its defaults.
  EXPECT_EQ(read(kProgress), "garbage");
  EXPECT_TRUE(log->contains("could not be moved aside"));
}

TEST_F(FileTest, AFailedFirstWriteLeavesNoFileAndTheRecordWorksInMemory) {
  engine::FileSystem::install(std::make_shared<FailingFileSystem>(engine::SaveStep::DirectoryFlush, EIO));
  Progress& p = Progress::instance();
  EXPECT_EQ(p.gold, 5);
  // The flush fails after the new file got its name. With no old file to put back, the new one has
  // to be removed again.
  EXPECT_FALSE(exists(kProgress));
  // A failed first write says "can't write", whereas a later failed save says "can't save".
  EXPECT_TRUE(log->contains("[File] can't write '" + pathOf(kProgress) + "': directory flush failed"));
  engine::FileSystem::install(nullptr);
  p.gold = 8;
  world->sendQuit();  // still registered, so quitting saves it
  EXPECT_EQ(read(kProgress), R"({"gold":8,"speed":0.1,"name":"Ann"})");
}

TEST_F(FileTest, AFailedWriteWithNoOldFileDoesNotClaimOneWasKept) {
  for (engine::SaveStep step : {engine::SaveStep::Open, engine::SaveStep::Write, engine::SaveStep::Rename}) {
    SCOPED_TRACE(engine::stepName(step));
    Ovaro::SerializableBase::resetInstancesForTests();
    std::remove(pathOf(kProgress).c_str());
    log->clear();
    engine::FileSystem::install(std::make_shared<FailingFileSystem>(step, ENOSPC));
    Progress::instance();
    EXPECT_FALSE(Progress::Save());
    engine::FileSystem::install(nullptr);
    EXPECT_FALSE(exists(kProgress));
    auto errorLines = lines(LogLevel::Error);
    // Unlike the repeated saves further up, these two failures are not merged, although the fault
    // is the same.
    ASSERT_EQ(errorLines.size(), 2u);  // the first write when opened, then the save
    for (const auto& line : errorLines) {
      EXPECT_EQ(line.find("old file"), std::string::npos) << line;
      EXPECT_NE(line.find("; no file was written"), std::string::npos) << line;
    }
  }
}

// A data folder that refuses writes, as a read-only or foreign-owned one does (tests may run as
// root, for whom permissions never refuse).
class ReadOnlyFolder : public engine::FileSystem {
 public:
  std::error_code checkFolder(const std::string&) override {
    return std::make_error_code(std::errc::permission_denied);
  }
  // Only opening for writing is refused here. Reading goes through openForReading, which is not
  // overridden, so a file already in the folder can still be loaded.
  std::error_code open(const std::string&, int&) override { return std::make_error_code(std::errc::permission_denied); }
};

TEST_F(FileTest, AnUnusableDataFolderIsNamedOnceAndNoSaveFileIsBlamed) {
  for (bool isAFile : {true, false}) {
    SCOPED_TRACE(isAFile ? "the folder is a file" : "the folder refuses writes");
    Ovaro::SerializableBase::resetInstancesForTests();
    log->clear();
    const auto folder = dataDir.path() / (isAFile ? "a-file" : "read-only");
    if (isAFile) {
      std::ofstream(folder) << "x";
    } else {
      std::filesystem::create_directory(folder);
    }
    // The path is global and is used when a record is opened, so it has to be set before the first
    // instance() call of the round.
    engine::Application::setPersistentDataPath(folder);
    if (!isAFile) {
      std::ofstream(folder / kProgress) << R"({"gold":9})";
      engine::FileSystem::install(std::make_shared<ReadOnlyFolder>());
    }
    // Where the folder is really a file there is nothing to load, hence the default of 5; in the
    // read-only folder the 9 written above is found.
    EXPECT_EQ(Progress::instance().gold, isAFile ? 5 : 9) << "saves in a folder that can still be read are read";
    Sample::Data::instance().seen = true;
    Progress::instance().gold = 11;
    world->sendQuit();
    engine::FileSystem::install(nullptr);
    // Put back at once, so that the global path does not carry over into the next round.
    engine::Application::setPersistentDataPath(dataDir.path());

    auto errorLines = lines(LogLevel::Error);
    // Two records are opened and both are due for saving at quit, yet the folder is reported once
    // for all of that.
    ASSERT_EQ(errorLines.size(), 1u) << (errorLines.empty() ? "" : errorLines.back());
    EXPECT_NE(errorLines[0].find("'" + folder.string() + "'"), std::string::npos) << errorLines[0];
    EXPECT_NE(errorLines[0].find(isAFile ? "not a folder" : "can't be written"), std::string::npos) << errorLines[0];
    EXPECT_EQ(errorLines[0].find(".ea"), std::string::npos) << "no save file is blamed";
    if (!isAFile) {
      // The 11 set in memory was not written over the file.
      EXPECT_EQ(read("read-only/(Progress).ea"), R"({"gold":9})");
    }
    world.reset();
    world = std::make_unique<engine::World>();
  }
}

TEST_F(FileTest, ARecordThatCannotBeSavedDoesNotStopTheOthers) {
  // Opened first, so its failing save comes before the other record's, and the hub has to carry on
  // after the failure.
  Progress::instance().gold = 1;
  Sample::Data::instance().seen = true;
  // The first record's file has become a directory: its save fails at the rename.
  std::remove(pathOf(kProgress).c_str());
  std::filesystem::create_directory(pathOf(kProgress));
  // With an entry inside, the directory cannot be cleared away as an empty one to make room for
  // the file.
  std::filesystem::create_directory(pathOf(kProgress) + "/inside");
  world->sendQuit();
  EXPECT_TRUE(log->contains("[File] can't save '" + pathOf(kProgress) + "': rename failed"));
  EXPECT_EQ(read("(Sample+Data).ea"), R"({"seen":true})");
}

TEST_F(FileTest, TheFileDemoCountsUpFromRunToRun) {
  for (int run = 0; run < 3; ++run) {
    world.reset();
    world = std::make_unique<engine::World>();
    log->clear();
    world->make("demo").add<FileDemo>();
    frames(1);
    // The demo logs the number it starts with: the rounds log 0, 1 and 2, and the file holds 3
    // after the last quit.
    EXPECT_EQ(lines(LogLevel::Info).back(), std::to_string(run));
    world->sendQuit();
  }
  EXPECT_EQ(read("(FileDemo+Data).ea"), R"({"gold":3})");
}

TEST(FileJob, AFailureInTheWorkerReachesTheWaitingThread) {
  // The exception is thrown on the worker and must arrive in the caller with its type intact.
  EXPECT_THROW(Ovaro::runFileJob([] { throw std::length_error("inside the job"); }), std::length_error);
  int ran = 0;
  // The call returns only after the job has finished. That is why the lambda may refer to a local
  // variable and a plain int is enough for the count.
  Ovaro::runFileJob([&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

// A file system whose reads throw: the open job fails as a whole.
class ThrowingReads : public engine::FileSystem {
 public:
  // The other file systems here return error codes, which end as a file that can't be read or
  // saved. An exception ends the open job itself and has to be handled by the thread that waits
  // for it.
  std::error_code read(const std::string&, std::string&, size_t) override { throw std::bad_alloc(); }
};

TEST_F(FileTest, AnOpenJobThatThrowsGivesTheDefaultsAndAnErrorLine) {
  engine::FileSystem::install(std::make_shared<ThrowingReads>());
  EXPECT_EQ(Progress::instance().gold, 5);
  EXPECT_TRUE(log->contains("the file job failed"));
  // The record is registered with the hub even though its open job failed.
  EXPECT_EQ(Ovaro::FileDelegate::instance().openedFiles.size(), 1u);
}

TEST_F(FileTest, DevicePathsStayInTheDataDirectory) {
  EXPECT_EQ(Ovaro::Device::filePath("a.ea"), pathOf("a.ea"));
  // An absolute path is not followed; the result is still the data folder.
  EXPECT_EQ(Ovaro::Device::path("/elsewhere"), dataDir.path().string());
  // Each of these is empty, a dot name or contains a separator. A backslash may be part of a file
  // name on Linux, but it is refused all the same.
  for (const char* bad : {"", ".", "..", "a/b", "/etc/passwd", "a\\b"})
    EXPECT_THROW(Ovaro::Device::filePath(bad), std::invalid_argument) << bad;
  // The shipped secrets have the lengths the settings expect.
  EXPECT_TRUE(device->PasswordHashVal(device->passwordHash));
  EXPECT_TRUE(device->SaltKeyVal(device->saltKey));
  EXPECT_TRUE(device->VIKeyVal(device->viKey));
  // Four characters are too few: the default vector has 16.
  EXPECT_FALSE(device->VIKeyVal("0110"));
}

}  // namespace
