#pragma once
// PNG files built chunk by chunk, for tests of what the texture loader accepts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tamble::testing {

using Chunk = std::pair<std::string, std::vector<uint8_t>>;

// A PNG file of the given chunks, each with its length and a right checksum.
inline std::vector<uint8_t> pngOf(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (const auto& [type, data] : chunks) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(data.size() >> s));
    size_t start = b.size();
    b.insert(b.end(), type.begin(), type.end());
    b.insert(b.end(), data.begin(), data.end());
    uint32_t crc = 0xffffffffu;
    for (size_t i = start; i < b.size(); ++i) {
      crc ^= b[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    crc ^= 0xffffffffu;
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(crc >> s));
  }
  return b;
}

// The header chunk's body: `w` x `h` pixels, 8-bit RGBA unless told otherwise.
inline std::vector<uint8_t> ihdr(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t colourType = 6) {
  std::vector<uint8_t> d;
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) d.push_back(static_cast<uint8_t>(v >> s));
  d.insert(d.end(), {depth, colourType, 0, 0, 0});
  return d;
}

}  // namespace tamble::testing
