// The byte formats of enciphered save files, against vectors made with the openssl command, not
// with our code:
//   settings: password "01101001011010010110", salt "011010010110100101", vector "0110100101101001"
//   key: openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:01101001011010010110
//          -kdfopt salt:011010010110100101 -kdfopt iter:1000 PBKDF2
//        = 9D741AF07C14EDBD08FE985ACD8167B0D0491A18F421A2D2D5E11B5139A66239
//   cipher text of T (zero-padded to whole blocks):
//     n=$(printf %s "$T" | wc -c); pad=$(( (16 - n % 16) % 16 ))
//     { printf %s "$T"; head -c $pad /dev/zero; } |
//       openssl enc -aes-256-cbc -K <key> -iv 30313130313030313031313031303031 -nopad | base64 -w0
#include <gtest/gtest.h>

#include <string>

#include "Ovaro/File/NrbfString.h"
#include "Ovaro/File/SaveFormat.h"
#include "Ovaro/File/TextCipher.h"

namespace {

using Ovaro::CipherSettings;
using Ovaro::CryptographicError;
using Ovaro::FormatError;
namespace cipher = Ovaro::cipher;

const CipherSettings kSettings{"01101001011010010110", "011010010110100101", "0110100101101001"};

std::string fromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

struct Vector {
  const char* plain;
  const char* base64;
};
// T = "x" repeated 200 times gives a 280-character text: a two-byte length in the stream.
const std::string k200x(200, 'x');
const char* k200xBase64 =
    "MJ6NAsUrcEHTqcZo9Ix3pHWeuUpDDd7BRx0q8TUdNMpoV1qABxPpwf+tIeAwWCFX8SasEr3IZo8ow8Y8ERnSV5U6zYR3Gn/BEHyyvULc+"
    "ZpzSKRiEqofPMgEJSGzLDKXYATD7Ya8Pl5DkyexJ8hY8G67b6obicUqLhLMZhoWZjHsL5vLqtSKGSp9V5bcVUgIEcfdcHmC4zbtWq/"
    "bw+AZNkbBzU0gmraQ7UYK3fYlTFS322q7rYLSbGehBe6jclBIbvaadTUvtfwGaDTiSci/wg==";

TEST(TextCipher, MatchesIndependentVectorsBothWays) {
  const Vector vectors[] = {
      {"", ""},
      {"0123456789abcdef", "AKiA7IU2yb1HAj1XzkPVRA=="},                       // 16 bytes: one block
      {"0123456789abcdefg", "AKiA7IU2yb1HAj1XzkPVRBF6X0fyi0KaP7AvAb6cSX0="},  // 17 bytes: two blocks
      {"Gr\xc3\xbc\xc3\x9f"
       "e, \xe4\xb8\x96\xe7\x95\x8c",
       "qfUHTnH0VDcc7w7H/fFwgw=="},
      {"{\"gold\":7}", "IqAYWgr1aljWKI2UTgxVSA=="},
      {k200x.c_str(), k200xBase64},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.plain);
    EXPECT_EQ(cipher::encrypt(v.plain, kSettings), v.base64);
    EXPECT_EQ(cipher::decrypt(v.base64, kSettings), v.plain);
  }
}

TEST(TextCipher, OtherSettingsNeverGiveTheText) {
  CipherSettings other = kSettings;
  other.passwordHash[0] = '1';
  // Either the bytes are not UTF-8 (an error) or they are some other text.
  try {
    EXPECT_NE(cipher::decrypt("IqAYWgr1aljWKI2UTgxVSA==", other), "{\"gold\":7}");
  } catch (const FormatError&) {
  }
}

TEST(TextCipher, RejectsMalformedInput) {
  using namespace std::string_literals;
  const std::string badBase64[] = {"abc", "ab=c", "a===", "====", "AKiA7IU2yb1HAj1XzkPVRA=\n",
                                   "AKiA7IU2yb1H Aj1XzkPVRA=", "AKiA7IU2yb1HAj1X-kPVRA==", "AKiA\0U2yb1HAj1XzkPVRA=="s,
                                   // Padding bits that are not zero: "QQ==" and "QUI=" are the forms.
                                   "QR==", "QUJ=", "AKiA7IU2yb1HAj1XzkPVRB=="};
  for (const std::string& t : badBase64) {
    SCOPED_TRACE(t);
    EXPECT_THROW(cipher::decrypt(t, kSettings), FormatError);
  }
  // Valid Base64 of 15 and 17 bytes: not whole blocks.
  EXPECT_THROW(cipher::decrypt("AAAAAAAAAAAAAAAAAAAA", kSettings), CryptographicError);
  EXPECT_THROW(cipher::decrypt("AAAAAAAAAAAAAAAAAAAAAAA=", kSettings), CryptographicError);

  CipherSettings shortVector = kSettings;
  shortVector.viKey = "0110";
  CipherSettings shortSalt = kSettings;
  shortSalt.saltKey = "0110";
  EXPECT_THROW(cipher::encrypt("x", shortVector), CryptographicError);
  EXPECT_THROW(cipher::encrypt("x", shortSalt), CryptographicError);
}

TEST(TextCipher, Utf8CheckRejectsMalformedSequences) {
  EXPECT_TRUE(cipher::isUtf8("plain \xc3\xa9 \xe4\xb8\x96 \xf0\x9f\x8e\xb5"));
  for (const char* bad : {"\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(cipher::isUtf8(bad));
  }
}

// The stream for {"gold":7} under kSettings, built byte by byte with printf, not with our code:
//   B=IqAYWgr1aljWKI2UTgxVSA==
//   { printf '\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00';
//     printf '\x18'; printf %s "$B"; printf '\x0b'; } | xxd -p
const char* kGoldStream =
    "0001000000ffffffff01000000000000000601000000184971415957677231616c6a574b4932555467785653413d3d0b";

TEST(NrbfString, WritesAndReadsTheOneStringStream) {
  const std::string stream = fromHex(kGoldStream);
  EXPECT_EQ(Ovaro::nrbf::writeString("IqAYWgr1aljWKI2UTgxVSA=="), stream);
  EXPECT_EQ(Ovaro::nrbf::readString(stream), "IqAYWgr1aljWKI2UTgxVSA==");
  EXPECT_EQ(Ovaro::savefile::decode(stream, &kSettings), "{\"gold\":7}");
  EXPECT_EQ(Ovaro::savefile::encode("{\"gold\":7}", &kSettings), stream);

  // 280 characters: the length is 0x98 0x02.
  std::string big = Ovaro::nrbf::writeString(k200xBase64);
  EXPECT_EQ(big.substr(22, 2), "\x98\x02");
  EXPECT_EQ(big.size(), 22u + 2 + 280 + 1);
  EXPECT_EQ(Ovaro::savefile::decode(big, &kSettings), k200x);
}

TEST(NrbfString, RejectsEveryOtherShape) {
  const std::string good = fromHex(kGoldStream);
  auto with = [&](size_t at, std::string_view bytes) {
    return good.substr(0, at) + std::string(bytes) + good.substr(at + bytes.size());
  };
  const std::string head = good.substr(0, 22);
  struct Case {
    const char* what;
    std::string stream;
  };
  const Case cases[] = {
      {"empty", ""},
      {"truncated header", good.substr(0, 9)},
      {"truncated text", good.substr(0, 30)},
      {"no message end", good.substr(0, good.size() - 1)},
      {"bytes after the end", good + "x"},
      {"not a header record", with(0, "\x01")},
      {"headers present", with(5, std::string("\x02\x00\x00\x00", 4))},
      {"another version", with(9, std::string("\x02\x00\x00\x00", 4))},
      {"root is not a string", with(17, "\x07")},
      {"string is not the root", with(18, std::string("\x02\x00\x00\x00", 4))},
      {"length beyond the end", with(22, "\x7f")},
      {"length of six bytes", head + "\x80\x80\x80\x80\x80\x01" + "x\x0b"},
      {"length above 2^31-1", head + "\xff\xff\xff\xff\x0f" + "x\x0b"},
      {"huge length", head + "\xff\xff\xff\xff\x07" + "x\x0b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(Ovaro::nrbf::readString(c.stream), FormatError);
  }
}

TEST(SaveFormat, PlainFilesAreUtf8JsonText) {
  EXPECT_EQ(Ovaro::savefile::encode("{\"a\":1}", nullptr), "{\"a\":1}");
  EXPECT_EQ(Ovaro::savefile::decode("{\"a\":1}", nullptr), "{\"a\":1}");
  EXPECT_THROW(Ovaro::savefile::decode("{\"a\":\"\xff\"}", nullptr), FormatError);
  EXPECT_THROW(Ovaro::savefile::decode(std::string(Ovaro::savefile::kMaxBytes + 1, ' '), nullptr), FormatError);
  // A plain file read as an enciphered one, and the other way round, is not readable.
  EXPECT_THROW(Ovaro::savefile::decode("{\"a\":1}", &kSettings), FormatError);
}

}  // namespace
