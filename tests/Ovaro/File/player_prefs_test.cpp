// The typed preference store and its save file.
#include <gtest/gtest.h>

#include "Ovaro/File/PlayerPrefs.h"
#include "Ovaro/File/SaveFormat.h"
#include "tests/Ovaro/File/FileTestSupport.h"

namespace {

using engine::LogLevel;
using Ovaro::PlayerPrefs;
using tamble::testing::FileTest;

const char* kFile = "(Ovaro.PlayerPrefs).ea";

// Builds the save text in which all ten stores are empty. Tests compare it with the file character
// for character, so the order of the names here must match the order in which the stores are
// written. The size check puts a comma before each store but the first.
std::string emptyStores() {
  std::string j = "{";
  for (const char* s :
       {"Int", "String", "Float", "Bool", "Quaternion", "Vector2", "Vector3", "Sprite", "Color", "Color32"})
    j += std::string(j.size() > 1 ? "," : "") + "\"" + s + "\":{\"Keys\":[],\"Values\":[]}";
  return j + "}";
}

// Adds 0 or 1 per log line. The whole line has to match, so a message about key "ab" doesn't count
// for "a".
size_t created(const engine::MemoryLogSink& log, const std::string& key) {
  size_t n = 0;
  for (const auto& l : log.lines()) n += l.text == "[PlayerPrefs]Created key [" + key + "]";
  return n;
}

TEST_F(FileTest, GettersAddTheirKeyWithTheDefault) {
  EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
  // The 7 is ignored because the call before it stored 5, and the single creation line in the log
  // shows that no second entry was made.
  EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 5);
  EXPECT_EQ(created(*log, "a"), 1u);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f", 0.5f), 0.5f);
  EXPECT_TRUE(PlayerPrefs::GetBool("b", true));
  EXPECT_TRUE(PlayerPrefs::GetBool("b", false));  // a present key keeps its value
  EXPECT_EQ(PlayerPrefs::GetString("s", "hi"), "hi");
  EXPECT_EQ(PlayerPrefs::GetString("s", "ho"), "hi");
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(read(kFile), emptyStores());  // nothing reaches the disk before the hub saves
}

TEST_F(FileTest, SettersAddTheZeroValueFirstThenOverwrite) {
  PlayerPrefs::SetInt("a", 3);
  PlayerPrefs::SetFloat("a", 2.5f);
  PlayerPrefs::SetBool("a", true);
  PlayerPrefs::SetString("a", "x");
  EXPECT_EQ(created(*log, "a"), 4u);  // one key per store: they are separate entries
  // The key now exists in the Int store, so 3 is overwritten with 4 and the count of creation
  // lines stays at four.
  PlayerPrefs::SetInt("a", 4);
  EXPECT_EQ(created(*log, "a"), 4u);
  EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 4);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("a", 0), 2.5f);
  EXPECT_TRUE(PlayerPrefs::GetBool("a", false));
  EXPECT_EQ(PlayerPrefs::GetString("a", ""), "x");
}

TEST_F(FileTest, WithoutTheInfoBitKeyCreationIsNotLogged) {
  // Must be set before the key is made, since the message belongs to the creation and isn't
  // repeated later.
  device->logType = Ovaro::LogType::Error;
  PlayerPrefs::SetInt("quiet", 1);
  EXPECT_EQ(created(*log, "quiet"), 0u);
}

TEST_F(FileTest, HasKeyDeleteKeyAndDeleteAllLeaveTheQuaternionStoreAlone) {
  PlayerPrefs& p = PlayerPrefs::instance();
  p.Quaternion.InitKey("q", {0, 0, 1, 0});
  p.Color32.InitKey("c32", {1, 2, 3, 4});
  // The static HasKey passes over two stores: both keys were just added, yet neither is found. To
  // learn about those stores, ask the store itself, as is done for Color32 further down.
  EXPECT_FALSE(PlayerPrefs::HasKey("q"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c32"));
  p.Sprite.InitKey("sp", nullptr);
  p.Vector3.InitKey("v3", {1, 2, 3});
  EXPECT_TRUE(PlayerPrefs::HasKey("sp"));
  EXPECT_TRUE(PlayerPrefs::HasKey("v3"));

  // The same key in every store.
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::SetFloat("k", 1);
  PlayerPrefs::SetString("k", "1");
  PlayerPrefs::SetBool("k", true);
  p.Vector2.InitKey("k", {});
  p.Vector3.InitKey("k", {});
  p.Sprite.InitKey("k", nullptr);
  p.Color.InitKey("k", {});
  p.Color32.InitKey("k", {});
  p.Quaternion.InitKey("k", {});
  // Deletion reaches further than HasKey does: it clears the Color32 entry as well, and leaves
  // only the Quaternion one in place.
  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  EXPECT_FALSE(p.Color32.HasKey("k"));
  EXPECT_TRUE(p.Quaternion.HasKey("k"));
  EXPECT_TRUE(p.Vector3.HasKey("v3"));

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("v3"));
  EXPECT_FALSE(p.Color32.HasKey("c32"));
  EXPECT_FALSE(p.Sprite.HasKey("sp"));
  // Both keys outlive DeleteKey and DeleteAll, and Keys holds them in the order they were added.
  EXPECT_EQ(p.Quaternion.Keys, (std::vector<std::string>{"q", "k"}));
}

TEST_F(FileTest, TheIndexerReadsKnownKeysAndNeverAddsOnes) {
  Ovaro::PrefsType::Vector2Prefs store;
  EXPECT_THROW((void)store.get("x"), Ovaro::KeyNotFoundError);
  // Assigning through the indexer to an unknown key is dropped without an error, whereas get
  // throws for it. InitKey has to come first for the assignment to stick.
  store["x"] = engine::Vector2{1, 2};
  EXPECT_FALSE(store.HasKey("x"));
  store.InitKey("x", {});
  store["x"] = engine::Vector2{1, 2};
  EXPECT_EQ(static_cast<engine::Vector2>(store["x"]), (engine::Vector2{1, 2}));
  // Deleting an absent key does nothing. Deleting a present one shortens Keys and Values together,
  // which keeps the two lists parallel.
  store.Delete("nothing");
  store.Delete("x");
  EXPECT_TRUE(store.Keys.empty());
  EXPECT_TRUE(store.Values.empty());
}

// The expected file, character for character. Whole floats keep a decimal (1.0), 0.1f is written
// as 0.1 without the digits of a wider type, Color32 channels are plain integers and an empty
// sprite is null.
const char* kEveryStore = R"({"Int":{"Keys":["i"],"Values":[-3]},"String":{"Keys":["s"],"Values":["é \"q\""]},)"
                          R"("Float":{"Keys":["f"],"Values":[0.1]},"Bool":{"Keys":["b"],"Values":[true]},)"
                          R"("Quaternion":{"Keys":["q"],"Values":[{"x":0.0,"y":0.0,"z":0.5,"w":0.25}]},)"
                          R"("Vector2":{"Keys":["v2"],"Values":[{"x":1.5,"y":-2.0}]},)"
                          R"("Vector3":{"Keys":["v3"],"Values":[{"x":1.0,"y":2.0,"z":3.0}]},)"
                          R"("Sprite":{"Keys":["sp"],"Values":[null]},)"
                          R"("Color":{"Keys":["c"],"Values":[{"r":1.0,"g":0.5,"b":0.0,"a":1.0}]},)"
                          R"("Color32":{"Keys":["c32"],"Values":[{"r":255,"g":128,"b":0,"a":7}]}})";

TEST_F(FileTest, TheStoresReachTheFileAtQuitAndReadBack) {
  PlayerPrefs& p = PlayerPrefs::instance();
  PlayerPrefs::SetInt("i", -3);
  PlayerPrefs::SetString("s", "é \"q\"");
  PlayerPrefs::SetFloat("f", 0.1f);
  PlayerPrefs::SetBool("b", true);
  p.Quaternion.InitKey("q", {0, 0, 0.5f, 0.25f});
  p.Vector2.InitKey("v2", {1.5f, -2});
  p.Vector3.InitKey("v3", {1, 2, 3});
  p.Sprite.InitKey("sp", nullptr);
  p.Color.InitKey("c", {1, 0.5f, 0, 1});
  p.Color32.InitKey("c32", {255, 128, 0, 7});
  world->sendQuit();
  EXPECT_EQ(read(kFile), kEveryStore);

  // The next run reads the same values back.
  Ovaro::SerializableBase::resetInstancesForTests();
  // A new object after the reset proves that the values below come from the file and not from
  // memory.
  PlayerPrefs& again = PlayerPrefs::instance();
  EXPECT_NE(&again, &p);
  EXPECT_EQ(PlayerPrefs::GetInt("i", 0), -3);
  EXPECT_EQ(PlayerPrefs::GetString("s", ""), "é \"q\"");
  // Compared exactly, not approximately: the short text 0.1 must parse back to the same float.
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 0), 0.1f);
  EXPECT_EQ(again.Quaternion.get("q"), (engine::Quaternion{0, 0, 0.5f, 0.25f}));
  EXPECT_EQ(again.Color32.get("c32"), (engine::Color32{255, 128, 0, 7}));
  EXPECT_EQ(again.Sprite.get("sp"), nullptr);
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

TEST_F(FileTest, BrokenStoresMakeTheFileUnreadable) {
  // In order: two keys for one value, no Values at all, a channel above 255, a vector given as an
  // array, a number for a bool, a sprite object without "asset", and a store that is an array.
  const std::string cases[] = {
      R"({"Int":{"Keys":["a","b"],"Values":[1]}})",
      R"({"Int":{"Keys":["a"]}})",
      R"({"Color32":{"Keys":["c"],"Values":[{"r":256}]}})",
      R"({"Vector2":{"Keys":["v"],"Values":[[1,2]]}})",
      R"({"Bool":{"Keys":["b"],"Values":[1]}})",
      R"({"Sprite":{"Keys":["s"],"Values":[{"path":"x"}]}})",
      R"({"Int":[]})",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    // Dropping the instance makes the next access read the file again, and clearing the log lets
    // each case count its own single error.
    Ovaro::SerializableBase::resetInstancesForTests();
    log->clear();
    write(kFile, c);
    // This call triggers the load. One bad store rejects the whole file: the text moves to a side
    // copy and empty stores take its place.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(read(kFile), emptyStores());
    EXPECT_EQ(latestAside(kFile), c);
    EXPECT_EQ(log->count(LogLevel::Error), 1u);
  }
}

TEST_F(FileTest, ASpriteThatNoLongerLoadsReadsAsNone) {
  std::string file = emptyStores();
  // The lengths 29 and 32 are those of the searched texts. "Sprite" is three letters longer than
  // "Int", so change text and length together.
  file.replace(file.find(R"("Int":{"Keys":[],"Values":[]})"), 29, R"("Int":{"Keys":["kept"],"Values":[1]})");
  file.replace(file.find(R"("Sprite":{"Keys":[],"Values":[]})"), 32,
               R"("Sprite":{"Keys":["s"],"Values":[{"asset":"sprites/gone.png"}]})");
  write(kFile, file);
  // A sprite that is well formed but can't be loaded costs one warning and reads as null, while
  // the other stores keep their values.
  EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 1);
  EXPECT_EQ(PlayerPrefs::instance().Sprite.get("s"), nullptr);
  EXPECT_EQ(log->count(LogLevel::Warning), 1u);
  EXPECT_EQ(log->count(LogLevel::Error), 0u);
}

}  // namespace
