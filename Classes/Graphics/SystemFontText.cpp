#include "Graphics/SystemFontText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>

#include "App/AppConfig.h"
#include "App/Log.h"

namespace {

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct TextCache {
    std::map<int, FontPtr> fonts;  // by pixel size
    std::map<std::string, std::shared_ptr<const RC_TEXTURE>> texts;
    std::list<std::string> order;  // oldest first, for eviction
};

TextCache& Cache() {
    static TextCache cache;
    return cache;
}

TTF_Font* FontOfSize(int size) {
    TextCache& cache = Cache();
    if (const auto found = cache.fonts.find(size); found != cache.fonts.end()) {
        return found->second.get();
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogPrintf("Font error : TTF_Init - %s\n", TTF_GetError());
        return nullptr;
    }
    const std::string path = AppConfig::Get().GetString("system_font");
    FontPtr font(path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), size, 0));
    if (!font) {
        LogPrintf("Font error : system font \"%s\" not opened - %s\n", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_Font* raw = font.get();
    cache.fonts[size] = std::move(font);
    return raw;
}

// Measures before rendering: SDL_ttf would allocate the whole bitmap first, and a long text at a
// large size could ask for hundreds of megabytes.
bool FitsInTexture(TTF_Font* font, const std::string& text) {
    int height = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        int lineWidth = 0;
        if (!line.empty() &&
            (TTF_SizeUTF8(font, line.c_str(), &lineWidth, nullptr) != 0 || lineWidth > kMaxImageSide)) {
            return false;
        }
        height += TTF_FontLineSkip(font);
        if (height > kMaxImageSide) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

RgbaImage RenderToImage(TTF_Font* font, const std::string& text, uint32_t rgba) {
    if (!FitsInTexture(font, text)) {
        LogPrintf("Font error : text of %zu bytes too large for a texture\n", text.size());
        return {};
    }
    const SDL_Color colour{static_cast<Uint8>(rgba), static_cast<Uint8>(rgba >> 8),
                           static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 24)};
    SurfacePtr rendered(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, 0));
    if (!rendered) {
        LogPrintf("Font error : text not rendered - %s\n", TTF_GetError());
        return {};
    }
    const Uint32 format =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(rendered.get(), format, 0));
    if (!converted || converted->w > kMaxImageSide || converted->h > kMaxImageSide) {
        return {};
    }
    RgbaImage image;
    image.width = converted->w;
    image.height = converted->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
        std::copy_n(row, static_cast<size_t>(image.width) * 4, image.Row(y));
    }
    return image;
}

void EvictOldest() {
    TextCache& cache = Cache();
    while (cache.texts.size() >= SystemFontText::kMaxCachedTexts && !cache.order.empty()) {
        cache.texts.erase(cache.order.front());
        cache.order.pop_front();
    }
}

}  // namespace

std::shared_ptr<const RC_TEXTURE> SystemFontText::GetText(std::string_view text, int size, uint32_t rgba) {
    if (text.empty() || text.size() > kMaxTextBytes || size < kMinSize || size > kMaxSize ||
        text.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    const std::string key = std::to_string(size) + ":" + std::to_string(rgba) + ":" + std::string(text);
    TextCache& cache = Cache();
    if (const auto found = cache.texts.find(key); found != cache.texts.end()) {
        return found->second;
    }
    TTF_Font* font = FontOfSize(size);
    const RgbaImage image = font != nullptr ? RenderToImage(font, std::string(text), rgba) : RgbaImage{};
    auto texture = std::make_shared<GlTexture>("text");
    if (image.Empty() || !texture->Upload(image)) {
        return nullptr;
    }
    EvictOldest();
    cache.order.push_back(key);
    auto piece = std::make_shared<const RC_TEXTURE>(texture, TexRect{}, image.width, image.height);
    cache.texts.emplace(key, piece);
    return piece;
}

IntPoint SystemFontText::DrawText(std::string_view text, int size, int x, int y, int anchor, uint32_t rgba) {
    const std::shared_ptr<const RC_TEXTURE> piece = GetText(text, size, rgba);
    if (piece == nullptr) {
        return {};
    }
    piece->Draw(x, y, anchor);
    return {piece->GetWidth(), piece->GetHeight()};
}

void SystemFontText::Clear() {
    TextCache& cache = Cache();
    cache.texts.clear();
    cache.order.clear();
    cache.fonts.clear();
}

size_t SystemFontText::CachedCount() { return Cache().texts.size(); }
