#include "engine/render/Texture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/SafeFiles.h"
#include "engine/meta/DataError.h"
#include "engine/meta/Json.h"

namespace engine {
namespace {

std::shared_ptr<Texture> finishRead(png_image& img) {
  if (img.width == 0 || img.height == 0 || img.width > Texture::kMaxSide || img.height > Texture::kMaxSide ||
      static_cast<uint64_t>(img.width) * img.height > Texture::kMaxPixels) {
    png_image_free(&img);
    throw std::runtime_error("PNG image of " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                             " pixels is outside the supported sizes (1 to " + std::to_string(Texture::kMaxSide) +
                             " a side, " + std::to_string(Texture::kMaxPixels) + " pixels)");
  }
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

}  // namespace

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("texture sizes must be positive");
  auto t = std::make_shared<Texture>();
  t->width_ = width;
  t->height_ = height;
  t->setPixels(std::move(rgba));
  return t;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4)
    throw std::invalid_argument("texture of " + std::to_string(width_) + " x " + std::to_string(height_) + " needs " +
                                std::to_string(static_cast<size_t>(width_) * height_ * 4) + " bytes, got " +
                                std::to_string(rgba.size()));
  pixels_ = std::move(rgba);
  ++version_;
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
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  if (err) throw failed(err);
}

std::shared_ptr<Texture> Texture::loadAsset(const Json& request, const std::filesystem::path& file) {
  // Pixels that cannot be read are bad data in the file that names them, found when it loads:
  // never a blank sprite, and never a wait on a FIFO.
  constexpr size_t kMaxFileBytes = size_t{256} << 20;
  const std::string rel = request.at("asset").get<std::string>();
  std::string bytes;
  if (std::error_code ec = readRegularFile(file, bytes, kMaxFileBytes))
    throw DataError(rel, "", "", "the image " + describeReadError(ec, kMaxFileBytes));
  try {
    return decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } catch (const std::runtime_error& e) {
    throw DataError(rel, "", "", std::string("unreadable PNG: ") + e.what());
  }
}

}  // namespace engine
