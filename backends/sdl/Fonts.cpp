/*
 * Resolves font families to files, opens them at the sizes needed and keeps rasterised texts as
 * textures. text() looks in the cache first, and only on a miss goes through face() and sized() to
 * SDL_ttf. endFrame() advances the frame counter that dates each cached text and drops the old
 * ones. The textures belong to the renderer passed in, so a Fonts object must be destroyed before
 * it.
 */
#include "backends/sdl/Fonts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"

namespace backends::sdl {
namespace {
// Line heights are clamped to this range in pixels, which bounds both the font sizes opened and
// the textures made.
constexpr int kMinLine = 4, kMaxLine = 512;
constexpr int kProbePoints = 100;
}  // namespace

Fonts::Fonts(SDL_Renderer* renderer) : renderer_(renderer) {
  if (TTF_Init() == 0)
    ttfStarted_ = true;
  else
    engine::DebugLog::error(std::string("Fonts: SDL_ttf did not start: ") + TTF_GetError() + "; texts are not drawn");
  key_.reserve(128);
}

Fonts::~Fonts() {
  for (auto& [k, e] : texts_) SDL_DestroyTexture(e.texture);
  // The fonts have to be closed before TTF_Quit.
  for (auto& [name, f] : faces_)
    for (auto& [size, font] : f.bySize) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

std::filesystem::path Fonts::locate(std::string_view family) {
  std::string file = family.empty() ? std::string(kDefaultFile) : std::string(family) + ".ttf";
  // The error code overloads keep a missing or unreadable folder from throwing.
  std::error_code ec;
  std::filesystem::path local = engine::Assets::root() / "fonts" / file;
  if (std::filesystem::is_regular_file(local, ec)) return local;
  std::filesystem::path system = std::filesystem::path(kSystemFolder) / file;
  if (std::filesystem::is_regular_file(system, ec)) return system;
  return {};
}

// Each family is opened once and failures are remembered too, so a missing font is reported once
// and not on every frame. The recursion ends because open() never marks the empty family as a
// fallback. The pointer stays valid as faces_ grows, since std::map does not move its nodes.
Fonts::Face* Fonts::face(std::string_view family) {
  if (!ttfStarted_) return nullptr;
  auto it = faces_.find(family);
  if (it == faces_.end()) it = faces_.emplace(std::string(family), open(family)).first;
  if (it->second.fallback) return face({});
  return it->second.file.empty() ? nullptr : &it->second;
}

Fonts::Face Fonts::open(std::string_view family) {
  Face f;
  f.file = locate(family);
  if (f.file.empty() && !family.empty()) {
    engine::DebugLog::warning("Fonts: no font '" + std::string(family) + "'; the default face is used");
    f.fallback = true;
    return f;
  }
  if (!f.file.empty()) {
    if (TTF_Font* probe = TTF_OpenFont(f.file.string().c_str(), kProbePoints)) {
      // Measured at a large size to lose little to rounding. A height of 117 pixels at 100 points
      // gives 1.17.
      f.heightPerPoint = static_cast<float>(TTF_FontHeight(probe)) / kProbePoints;
      f.bySize[kProbePoints] = probe;
    } else {
      engine::DebugLog::error("Fonts: cannot open " + f.file.string() + ": " + TTF_GetError());
      // An empty file is how face() knows that there is nothing to draw with.
      f.file.clear();
    }
  }
  if (f.file.empty())
    engine::DebugLog::error(std::string("Fonts: no font found (looked for ") + kDefaultFile + " in " +
                            (engine::Assets::root() / "fonts").string() + " and " + kSystemFolder +
                            "); texts are not drawn. Install the Debian package fonts-dejavu-core.");
  return f;
}

TTF_Font* Fonts::sized(Face& f, int lineHeight) {
  // Turns a line height into points: 40 pixels at 1.17 per point is 34.19, so 34. Never below one
  // point.
  int points = std::max(1, static_cast<int>(std::lround(static_cast<float>(lineHeight) / f.heightPerPoint)));
  if (auto it = f.bySize.find(points); it != f.bySize.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(f.file.string().c_str(), points);
  if (!font) return nullptr;
  f.bySize[points] = font;
  return font;
}

Fonts::Drawn Fonts::text(std::string_view family, std::string_view utf8, int lineHeight, int wrapWidth, int align) {
  if (utf8.empty() || lineHeight <= 0) return {};
  lineHeight = std::clamp(lineHeight, kMinLine, kMaxLine);
  wrapWidth = std::max(0, wrapWidth);
  // The key holds everything that changes the pixels. Colour is left out because the texture is
  // white and tinted when drawn. The separators keep neighbouring fields from running together.
  key_.clear();
  key_.append(family).push_back('\x1f');
  key_.append(std::to_string(lineHeight)).push_back('\x1f');
  key_.append(std::to_string(wrapWidth)).push_back('\x1f');
  // One character for the alignment: -1, 0 and 1 become '0', '1' and '2'.
  key_.push_back(static_cast<char>('1' + align));
  key_.push_back('\x1f');
  key_.append(utf8);
  if (auto it = texts_.find(key_); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return {it->second.texture, it->second.w, it->second.h};
  }
  Face* f = face(family);
  if (!f) return {};
  TTF_Font* font = sized(*f, lineHeight);
  if (!font) return {};
  std::string text(utf8);
  // Break lines only where the text is wider than its box; a single word stays whole.
  int width = 0, height = 0;
  // A text that fits on one line takes the plain call. With line breaks and a wrap width of 0,
  // SDL_ttf breaks only at those.
  bool multiline = text.find('\n') != std::string::npos;
  if (!multiline && TTF_SizeUTF8(font, text.c_str(), &width, &height) == 0 && (wrapWidth == 0 || width <= wrapWidth))
    wrapWidth = 0;
  TTF_SetFontWrappedAlign(font, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = wrapWidth > 0 || multiline
                       ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                       : TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!s) return {};
  Entry e;
  e.texture = SDL_CreateTextureFromSurface(renderer_, s);
  e.w = s->w;
  e.h = s->h;
  e.lastUsed = frame_;
  SDL_FreeSurface(s);
  // Failures are not cached, so the text is tried again when it is next drawn.
  if (!e.texture) return {};
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  texts_.emplace(key_, e);
  return {e.texture, e.w, e.h};
}

void Fonts::endFrame(int keepFrames) {
  const uint64_t now = frame_++;
  // Below 64 texts the sweep runs only on every 32nd frame, from there on every frame.
  if (texts_.size() < 64 && now % 32 != 0) return;  // a few texts cost nothing to keep
  for (auto it = texts_.begin(); it != texts_.end();) {
    // With keepFrames 90, a text last drawn in frame 10 is kept through frame 100 and dropped by
    // the first sweep after it.
    if (now - it->second.lastUsed > static_cast<uint64_t>(keepFrames)) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace backends::sdl
