// The JSON forms of plain values.
#include <gtest/gtest.h>

#include "engine/codec/Codecs.h"
#include "engine/meta/Json.h"
#include "engine/meta/Meta.h"

using namespace engine;

namespace {

// The shortest text that reads back as the same float: 1/3 needs eight digits, while 0.1 must not
// show the digits of its double.
TEST(Codecs, FloatsAreWrittenInTheirShortestForm) {
  meta::WriteContext ctx;
  auto text = [&](float f) {
    Json j;
    meta::Codec<float>::write(f, j, ctx);
    return j.dump();
  };
  EXPECT_EQ(text(0.1f), "0.1");
  EXPECT_EQ(text(1.0f / 3.0f), "0.33333334");
}

}  // namespace
