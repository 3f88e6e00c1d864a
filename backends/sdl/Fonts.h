#pragma once
// Fonts and drawn texts for the desktop renderer. A text is rasterised once (white, so any colour can
// tint it) and kept as a texture while it is drawn; texts not drawn for a while are dropped.
//
// A font family name resolves to a TrueType file: assets/fonts/<name>.ttf, else the system's DejaVu
// folder (Debian's fonts-dejavu-core). The empty name is the default face, DejaVu Sans Bold, which
// reads well at phone size. A family that cannot be found falls back to the default with one warning;
// without any font, texts are not drawn and one error says what to install.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backends::sdl {

class Fonts {
 public:
  static constexpr const char* kSystemFolder = "/usr/share/fonts/truetype/dejavu";
  static constexpr const char* kDefaultFile = "DejaVuSans-Bold.ttf";

  /// `renderer` receives the text textures.
  explicit Fonts(SDL_Renderer* renderer);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  struct Drawn {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (no font, empty text)
    int w = 0, h = 0;                // pixels
  };
  /// The text rasterised with lines `lineHeight` pixels tall, broken to fit `wrapWidth` pixels when it
  /// is wider (0: only at line breaks); `align` -1, 0, 1 places the lines of a block. The texture
  /// stays valid until endFrame() drops it.
  Drawn text(std::string_view family, std::string_view utf8, int lineHeight, int wrapWidth, int align);
  /// Drops the texts that have not been drawn for `keepFrames` frames.
  void endFrame(int keepFrames = 90);

  /// The file that a family resolves to; empty when none exists.
  [[nodiscard]] static std::filesystem::path locate(std::string_view family);
  [[nodiscard]] size_t cachedTexts() const { return texts_.size(); }
  [[nodiscard]] bool available() { return face({}) != nullptr; }

 private:
  struct Face {
    std::filesystem::path file;
    float heightPerPoint = 0;         // line height in pixels per point of size
    std::map<int, TTF_Font*> bySize;  // point size -> open font
    bool fallback = false;            // not found: the default face stands in
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  Face* face(std::string_view family);
  Face open(std::string_view family);
  TTF_Font* sized(Face& f, int lineHeight);

  SDL_Renderer* renderer_;
  bool ttfStarted_ = false;
  std::map<std::string, Face, std::less<>> faces_;
  std::unordered_map<std::string, Entry> texts_;
  std::string key_;  // scratch: the lookup key, reused so lookups do not allocate
  uint64_t frame_ = 1;
};

}  // namespace backends::sdl
