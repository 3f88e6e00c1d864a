#pragma once
// A texture: an RGBA image decoded into memory (8 bits a channel, rows top to bottom), so headless
// runs and tests can read sizes and pixels and the desktop renderer can upload the same bytes.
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
  /// width * height * 4 bytes, RGBA, the top row first.
  [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// The colour at (x, y), y counted from the top row; transparent black outside the image.
  [[nodiscard]] Color pixel(int x, int y) const;
  /// Grows whenever the pixels change, so a renderer knows to upload them again.
  [[nodiscard]] uint64_t version() const { return version_; }

  /// A texture made in code (tools, tests). Throws std::invalid_argument when the sizes disagree.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);
  /// Decodes PNG bytes. Throws std::runtime_error naming the fault.
  static std::shared_ptr<Texture> decodePng(const uint8_t* data, size_t size);
  static std::shared_ptr<Texture> decodePngFile(const std::filesystem::path& file);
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
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  static inline uint64_t decoded_ = 0;
};

}  // namespace engine
