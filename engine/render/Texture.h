#pragma once
// A texture: an RGBA image decoded into memory (8 bits a channel, rows top to bottom), so headless
// runs and tests can read sizes and pixels and the desktop renderer can upload the same bytes.
// A texture loaded from a file knows its size at once but decodes its pixels when they are first
// read (a headless run that never draws decodes none); the file's structure is checked at load, so
// a broken file is still found when it loads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture : public Asset {
 public:
  /// The largest side accepted from a file: a hostile header cannot make us allocate gigabytes.
  static constexpr uint32_t kMaxSide = 16384;
  /// And the most pixels (256 MiB decoded).
  static constexpr uint64_t kMaxPixels = 64ull << 20;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  /// width * height * 4 bytes, RGBA, the top row first. Decodes a loaded file's pixels on the first
  /// call; throws DataError naming the file when they cannot be decoded.
  [[nodiscard]] const std::vector<uint8_t>& pixels() const {
    if (!encoded_.empty()) decodeNow();
    return pixels_;
  }
  /// Whether the pixels are in memory (a loaded file's are not until first read).
  [[nodiscard]] bool decoded() const { return encoded_.empty(); }
  /// The colour at (x, y), y counted from the top row; transparent black outside the image.
  [[nodiscard]] Color pixel(int x, int y) const;
  /// Grows whenever the pixels change, so a renderer knows to upload them again.
  [[nodiscard]] uint64_t version() const { return version_; }

  /// A texture made in code (tools, tests). Throws std::invalid_argument when the sizes disagree.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);
  /// Decodes PNG bytes. Throws std::runtime_error naming the fault.
  static std::shared_ptr<Texture> decodePng(const uint8_t* data, size_t size);
  static std::shared_ptr<Texture> decodePngFile(const std::filesystem::path& file);
  /// Checks PNG bytes without inflating them (signature, header and its size limits, every chunk's
  /// length and checksum, image data present, the end chunk) and keeps them for decoding on first
  /// use. `name` names the file in errors. Throws std::runtime_error naming the fault.
  static std::shared_ptr<Texture> fromPngDeferred(std::string bytes, std::string name);
  /// Writes the texture as an RGBA PNG file. Throws std::runtime_error.
  void savePng(const std::filesystem::path& file) const;
  void setPixels(std::vector<uint8_t> rgba);

  /// PNG images decoded by this process so far (the start-up benchmark reads it).
  [[nodiscard]] static uint64_t decodedCount() { return decoded_; }

  /// Assets: {"asset": "sprites/x.png"}.
  static std::shared_ptr<Texture> loadAsset(const Json& request, const std::filesystem::path& file);

  /// A slot for the desktop renderer's own upload of this texture (it owns what it puts here).
  mutable std::shared_ptr<void> backendData;
  mutable uint64_t backendVersion = 0;

 private:
  int width_ = 0;
  int height_ = 0;
  void decodeNow() const;

  // Pixels are filled on first read from the PNG bytes kept here (empty once decoded).
  mutable std::vector<uint8_t> pixels_;
  mutable std::string encoded_;
  std::string name_;
  uint64_t version_ = 1;
  // no reset: a count that only grows
  static inline uint64_t decoded_ = 0;
};

}  // namespace engine
