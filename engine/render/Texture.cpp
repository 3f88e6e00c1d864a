/*
 * Turns PNG bytes into RGBA pixels and back. Loading an asset reads the whole file, walks its
 * chunks to check them and learn the size, and keeps the compressed bytes; the first call to
 * pixels() inflates them through libpng and drops them. Non-empty encoded bytes are what marks a
 * texture as undecoded, so code that replaces the pixels must clear them too. That first read
 * writes to the object even through a const reference. The direct decoders skip the chunk walk and
 * rely on libpng and the size limits.
 */
#include "engine/render/Texture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/SafeFiles.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"

namespace engine {
namespace {

// Both sides are capped before the product counts, so it cannot overflow. 16384 x 4096 is exactly
// the pixel limit and passes; 16384 x 4097 fails although each side is allowed.
bool supportedSize(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= Texture::kMaxSide && h <= Texture::kMaxSide && w * h <= Texture::kMaxPixels;
}

std::runtime_error sizeError(uint64_t w, uint64_t h) {
  return std::runtime_error("PNG image of " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels is outside the supported sizes (1 to " + std::to_string(Texture::kMaxSide) +
                            " a side, " + std::to_string(Texture::kMaxPixels) + " pixels)");
}

std::shared_ptr<Texture> finishRead(png_image& img) {
  // This must come before the buffer is made, because the header alone decides how much memory is
  // asked for.
  if (!supportedSize(img.width, img.height)) {
    png_image_free(&img);
    throw sizeError(img.width, img.height);
  }
  // The format has to be set before PNG_IMAGE_SIZE is taken: it makes libpng convert any colour
  // type to 4 bytes a pixel, the size setPixels insists on.
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    std::string why = img.message;
    png_image_free(&img);
    throw std::runtime_error("cannot decode PNG: " + why);
  }
  int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  png_image_free(&img);
  return Texture::fromPixels(w, h, std::move(rgba));
}

// The CRC-32 that PNG stores after each chunk, taken a byte at a time through a table built on the
// first call. The register starts as all ones and is inverted at the end.
uint32_t crc32(const uint8_t* p, size_t n) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
      // mixed in without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Each byte is widened before the shift, so a top byte of 0x80 or more does not land in the sign
// bit of an int. Bytes 0, 0, 1, 2 give 258.
uint32_t bigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Greyscale (0) takes each depth PNG has, palette indices (3) stop at 8 bits, and the colour and
// alpha types (2, 4, 6) take only 8 or 16.
bool validDepth(uint8_t colourType, uint8_t depth) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

struct PngSize {
  uint32_t width, height;
};

// What the decoder would refuse before inflating anything, found without inflating: the pixels of a
// file that passes can still be corrupt inside its compressed data, which decoding reports.
PngSize checkPngStructure(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size == 0) throw std::runtime_error("not a readable PNG: no data");
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
    throw std::runtime_error("not a readable PNG: no PNG signature");
  PngSize dims{0, 0};
  bool palette = false, sawPalette = false, sawData = false;
  for (size_t at = 8;;) {
    // A chunk takes at least 12 bytes: length, type and checksum of 4 each. The position never
    // passes size, so the subtraction cannot wrap, and a file that just stops without an end chunk
    // is caught here with 0 bytes left.
    if (size - at < 12)
      throw std::runtime_error("not a readable PNG: the file ends inside a chunk, before its end chunk");
    const uint32_t length = bigEndian(data + at);
    const uint8_t* type = data + at + 4;
    // Comparing with what remains, not adding to the length, avoids overflow. It must precede the
    // checksum, which reads right up to the chunk's end.
    if (length > 0x7fffffffu || length > size - at - 12)
      throw std::runtime_error("not a readable PNG: a chunk is longer than the file");
    for (int i = 0; i < 4; ++i)
      if ((type[i] | 0x20) < 'a' || (type[i] | 0x20) > 'z')
        throw std::runtime_error("not a readable PNG: a chunk type is not four letters");
    const std::string name(reinterpret_cast<const char*>(type), 4);
    // The checksum covers the type and the body but not the length field, hence the start at type
    // and the 4 extra bytes.
    if (crc32(type, length + 4) != bigEndian(type + 4 + length))
      throw std::runtime_error("not a readable PNG: the " + name + " chunk's checksum is wrong");
    const uint8_t* body = type + 4;
    const bool first = at == 8;
    // Steps to the next chunk before this one is handled, so first has to be taken above. The
    // 13-byte header moves the position from 8 to 33.
    at += 12 + length;
    // One comparison refuses both a file that starts with another chunk and a second header later
    // on.
    if (first != (name == "IHDR")) throw std::runtime_error("not a readable PNG: the header chunk is not first");
    if (name == "IHDR") {
      if (length != 13) throw std::runtime_error("not a readable PNG: the header chunk is not 13 bytes");
      dims = {bigEndian(body), bigEndian(body + 4)};
      if (!supportedSize(dims.width, dims.height)) throw sizeError(dims.width, dims.height);
      const uint8_t depth = body[8], colourType = body[9];
      // Compression and filter method have only the value 0 in PNG; the interlace byte may be 0 or
      // 1.
      if (!validDepth(colourType, depth) || body[10] != 0 || body[11] != 0 || body[12] > 1)
        throw std::runtime_error("not a readable PNG: the header's pixel format is not one PNG defines");
      palette = colourType == 3;
    } else if (name == "PLTE") {
      // Entries are 3 bytes and at most 256, so 768 bytes is the limit.
      if (sawData || length == 0 || length % 3 != 0 || length > 768)
        throw std::runtime_error("not a readable PNG: a bad palette chunk");
      sawPalette = true;
    } else if (name == "IDAT") {
      if (palette && !sawPalette) throw std::runtime_error("not a readable PNG: image data before the palette");
      sawData = true;
    } else if (name == "IEND") {
      if (!sawData) throw std::runtime_error("not a readable PNG: no image data");
      // The walk ends at the end chunk; bytes after it are not looked at.
      return dims;
    } else if ((type[0] & 0x20) == 0) {  // an upper-case first letter: a chunk the decoder must know
      throw std::runtime_error("not a readable PNG: an unknown critical chunk " + name);
    }
  }
}

}  // namespace

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // Inside the image this may trigger the deferred decode and so throw DataError. At width 10,
  // pixel (1, 2) starts at byte (2 * 10 + 1) * 4 = 84.
  const uint8_t* p = &pixels()[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Needed before setPixels: a 0 x 5 texture would need 0 bytes, and an empty buffer would pass
  // its check.
  if (width <= 0 || height <= 0) throw std::invalid_argument("texture sizes must be positive");
  auto t = std::make_shared<Texture>();
  t->width_ = width;
  t->height_ = height;
  t->setPixels(std::move(rgba));
  return t;
}

// The sizes stay fixed, so a 2 x 3 texture takes exactly 24 bytes. A wrong count throws before
// anything has changed.
void Texture::setPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4)
    throw std::invalid_argument("texture of " + std::to_string(width_) + " x " + std::to_string(height_) + " needs " +
                                std::to_string(static_cast<size_t>(width_) * height_ * 4) + " bytes, got " +
                                std::to_string(rgba.size()));
  pixels_ = std::move(rgba);
  // Otherwise the next pixels() call would decode the old file bytes over the new pixels.
  encoded_.clear();
  ++version_;
}

std::shared_ptr<Texture> Texture::fromPngDeferred(std::string bytes, std::string name) {
  // Checked before the bytes are moved away. It also refuses empty input, which would look like a
  // texture already decoded, and keeps both sides small enough for int.
  const PngSize dims = checkPngStructure(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  auto t = std::make_shared<Texture>();
  t->width_ = static_cast<int>(dims.width);
  t->height_ = static_cast<int>(dims.height);
  t->encoded_ = std::move(bytes);
  t->name_ = std::move(name);
  return t;
}

// Runs when pixels() finds encoded bytes. If decoding throws, those bytes stay, so a later read
// tries again and reports the error again. The version does not change, since the image is still
// the one that was loaded.
void Texture::decodeNow() const {
  std::shared_ptr<Texture> decoded;
  try {
    decoded = decodePng(reinterpret_cast<const uint8_t*>(encoded_.data()), encoded_.size());
  } catch (const std::runtime_error& e) {
    throw DataError(name_, "", "", std::string("unreadable PNG: ") + e.what());
  }
  // The size was read from the same header at load; sprites were cut by it.
  if (decoded->width_ != width_ || decoded->height_ != height_)
    throw DataError(name_, "", "", "unreadable PNG: its size changed in decoding");
  pixels_ = std::move(decoded->pixels_);
  encoded_.clear();
  // clear() alone would keep the capacity, and with it the memory of the compressed file.
  encoded_.shrink_to_fit();
}

std::shared_ptr<Texture> Texture::decodePng(const uint8_t* data, size_t size) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!data || size == 0 || !png_image_begin_read_from_memory(&img, data, size)) {
    std::string why = size == 0 ? "no data" : img.message;
    png_image_free(&img);
    throw std::runtime_error("not a readable PNG: " + why);
  }
  // Counted once the header opens, before the pixels are inflated.
  ++decoded_;
  return finishRead(img);
}

std::shared_ptr<Texture> Texture::decodePngFile(const std::filesystem::path& file) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) {
    std::string why = img.message;
    png_image_free(&img);
    throw std::runtime_error("cannot read PNG '" + file.string() + "': " + why);
  }
  ++decoded_;
  // finishRead does not know the path, so it is added to its errors here.
  try {
    return finishRead(img);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("'" + file.string() + "': " + e.what());
  }
}

void Texture::savePng(const std::filesystem::path& file) const {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width_);
  img.height = static_cast<png_uint_32>(height_);
  img.format = PNG_FORMAT_RGBA;
  // Encoded in memory first, then written with every step checked: libpng's own file writer
  // reports success on a full disk (its buffered writes fail unseen at close).
  png_alloc_size_t size = 0;
  // Without a buffer libpng only reports the bytes needed, in size; the second call does the
  // writing.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels_.data(), 0, nullptr)) {
    std::string why = img.message;
    png_image_free(&img);
    throw std::runtime_error("cannot encode PNG '" + file.string() + "': " + why);
  }
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, pixels_.data(), 0, nullptr)) {
    std::string why = img.message;
    png_image_free(&img);
    throw std::runtime_error("cannot encode PNG '" + file.string() + "': " + why);
  }
  bytes.resize(size);
  auto failed = [&](int err) {
    return std::runtime_error("cannot write PNG '" + file.string() + "': " + std::strerror(err));
  };
  int fd;
  do fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) throw failed(errno);
  int err = 0;
  // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round offers the
  // other 5904. A result of 0 becomes EIO so that the loop cannot spin.
  for (size_t done = 0; !err && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      err = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  struct stat st {};
  // A regular file is flushed so that "written" means on disk; a device or pipe has no flush.
  if (!err && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) err = errno;
  // Closing happens after a failed write too, so the descriptor is released, but the first error
  // is the one reported.
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  if (err) throw failed(err);
}

std::shared_ptr<Texture> Texture::loadAsset(const Json& request, const std::filesystem::path& file) {
  // Pixels that cannot be read are bad data in the file that names them, found when it loads:
  // never a blank sprite, and never a wait on a FIFO.
  constexpr size_t kMaxFileBytes = size_t{256} << 20;
  // This path from the data names the image in errors; file is the one opened.
  const std::string rel = request.at("asset").get<std::string>();
  std::string bytes;
  if (std::error_code ec = readRegularFile(file, bytes, kMaxFileBytes))
    throw DataError(rel, "", "", "the image " + describeReadError(ec, kMaxFileBytes));
  try {
    return fromPngDeferred(std::move(bytes), rel);
  } catch (const std::runtime_error& e) {
    throw DataError(rel, "", "", std::string("unreadable PNG: ") + e.what());
  }
}

}  // namespace engine
