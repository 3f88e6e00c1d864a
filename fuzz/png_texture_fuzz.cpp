// PNG textures: any bytes either decode to a texture whose pixels fill its stated size, or throw.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto t = engine::Texture::decodePng(data, size);
    if (!t) __builtin_trap();
    if (t->width() <= 0 || t->height() <= 0 ||
        t->pixels().size() != static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4)
      __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
