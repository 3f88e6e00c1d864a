// PNG textures: any bytes either decode to a texture whose pixels fill its stated size, or throw.
//
// libpng comes from the system, built without coverage, so the fuzzer cannot see which of its paths
// an input reaches and would never learn past the signature, the chunk CRCs and the zlib stream.
// Inputs are therefore taken two ways: bytes that start with the PNG signature are decoded as they
// are; any other input is made into a well-formed file from its bytes (a header with any size,
// bit depth, colour type and interlacing, a palette and transparency when the input asks for them,
// and image data deflated as libpng expects, with every CRC right), so that mutations of the image
// rows, filters and palette reach the decoder's pixel paths instead of stopping at a checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/render/Texture.h"

namespace {

void put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& body) {
  put32(out, static_cast<uint32_t>(body.size()));
  const std::string typed = std::string(type, 4) + body;
  out += typed;
  put32(out,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG file built from the input's bytes: 8 bytes of header choices, then the payload.
std::string wellFormed(const uint8_t* data, size_t size) {
  uint8_t h[8] = {};
  for (size_t i = 0; i < 8 && i < size; ++i) h[i] = data[i];
  const uint8_t* rest = data + (size < 8 ? size : 8);
  size_t left = size < 8 ? 0 : size - 8;
  static const uint8_t kColour[] = {0, 2, 3, 4, 6};
  static const uint8_t kDepth[] = {1, 2, 4, 8, 16};
  const uint8_t colour = kColour[h[4] % 5];
  uint8_t depth = kDepth[h[5] % 5];
  // Only the depths each colour type allows, or libpng stops at the header.
  if (colour == 3 && depth == 16) depth = 8;
  if ((colour == 2 || colour == 4 || colour == 6) && depth < 8) depth = 8;
  std::string ihdr;
  put32(ihdr, 1u + ((static_cast<uint32_t>(h[0]) << 8 | h[1]) % 300));  // width
  put32(ihdr, 1u + ((static_cast<uint32_t>(h[2]) << 8 | h[3]) % 300));  // height
  ihdr += static_cast<char>(depth);
  ihdr += static_cast<char>(colour);
  ihdr += '\0';                         // deflate
  ihdr += '\0';                         // adaptive filtering
  ihdr += static_cast<char>(h[6] & 1);  // Adam7 or none
  std::string png("\x89PNG\r\n\x1a\n", 8);
  chunk(png, "IHDR", ihdr);
  if (colour == 3 || (h[7] & 1)) {
    // A palette of up to 256 entries from the payload.
    size_t n = left < 3 ? 0 : (1 + rest[0] % 256) * 3;
    if (n > left) n = left / 3 * 3;
    if (n == 0 && colour == 3) n = 3;
    std::string plte(reinterpret_cast<const char*>(rest), n <= left ? n : 0);
    plte.resize(n, '\0');
    chunk(png, "PLTE", plte);
    rest += n <= left ? n : left;
    left -= n <= left ? n : left;
  }
  if (h[7] & 2) {
    // Transparency: one entry per palette index, or one colour key.
    size_t n = colour == 3 ? (left ? 1 + rest[0] % 256 : 0) : colour == 0 ? 2 : colour == 2 ? 6 : 0;
    if (n > left) n = left;
    if (n) chunk(png, "tRNS", std::string(reinterpret_cast<const char*>(rest), n));
    rest += n;
    left -= n;
  }
  uLongf packedSize = compressBound(static_cast<uLong>(left));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rest, static_cast<uLong>(left), 1) == Z_OK) {
    packed.resize(packedSize);
    chunk(png, "IDAT", packed);
  }
  chunk(png, "IEND", "");
  return png;
}

void decode(const uint8_t* data, size_t size) {
  try {
    auto t = engine::Texture::decodePng(data, size);
    if (!t) __builtin_trap();
    if (t->width() <= 0 || t->height() <= 0 ||
        t->pixels().size() != static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4)
      __builtin_trap();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
    decode(data, size);
  } else {
    const std::string png = wellFormed(data, size);
    decode(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  }
  return 0;
}
