// The JSON reader's nesting limit: text nested past it is refused while it is parsed, before any
// deep value exists, on a thread with the stack a phone gives a worker.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "engine/meta/Json.h"
#include "engine/meta/JsonText.h"

namespace {

// `{"first": <open>...<close>, "second": 1}`: a deep member followed by another, the shape that made
// the library copy the deep value when the object grew.
std::string nested(int depth, const char* open, const char* close) {
  std::string s = R"({"first":)";
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s + R"(,"second":1})";
}

// Runs `f` on a thread with a 256 KB stack.
void onSmallStack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t{256} << 10);
  pthread_t t;
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_attr_destroy(&attr);
  pthread_join(t, nullptr);
}

TEST(JsonText, NestingPastTheLimitIsRefusedAndUpToItReads) {
  const struct {
    const char* what;
    std::string text;
    bool reads;
  } cases[] = {
      // The outer object is one level: the member may nest one less than the limit.
      {"arrays at the limit", nested(engine::kMaxJsonDepth - 1, "[", "]"), true},
      {"arrays one past it", nested(engine::kMaxJsonDepth, "[", "]"), false},
      {"objects one past it", nested(engine::kMaxJsonDepth, R"({"a":)", "}"), false},
      {"100,000 arrays", nested(100000, "[", "]"), false},
      {"100,000 objects", nested(100000, R"({"a":)", "}"), false},
      {"100,000 arrays never closed", std::string(100000, '['), false},
  };
  onSmallStack([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      engine::Json j;
      std::string why;
      EXPECT_EQ(engine::parseJson(c.text, j, why), c.reads) << why;
      if (c.reads) {
        EXPECT_EQ(j["second"], 1);
        EXPECT_EQ(engine::Json(j), j);  // copies and comparisons recurse: at the limit they hold
      } else {
        EXPECT_TRUE(j.is_null());
        EXPECT_EQ(why, "nested deeper than 128 levels");
      }
    }
  });
}

TEST(JsonText, MalformedTextSaysSo) {
  engine::Json j;
  std::string why;
  for (const char* text : {"", "{", R"({"a":1,})", "[1] 2"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(engine::parseJson(text, j, why));
    EXPECT_EQ(why, "malformed JSON");
  }
}

}  // namespace
