#include "Graphics/GlyphSheet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Graphics/SdlSurfacePtr.h"

namespace {

// Transparent texels between glyph boxes, so a scaled text never samples its neighbour.
constexpr int kPadding = 1;

RgbaImage RenderWhiteGlyph(TTF_Font* font, uint32_t codepoint) {
    SdlSurfacePtr rendered(TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255}));
    if (!rendered) return {};
    const Uint32 format =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    SdlSurfacePtr converted(SDL_ConvertSurfaceFormat(rendered.get(), format, 0));
    if (!converted || converted->w <= 0 || converted->h <= 0 || converted->w > GlyphSheet::kMaxSide ||
        converted->h > GlyphSheet::kMaxSide) {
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

RgbaImage Transparent(int side) {
    RgbaImage image;
    image.width = side;
    image.height = side;
    image.pixels.assign(static_cast<size_t>(side) * side * 4, 0);
    return image;
}

}  // namespace

GlyphSheet::GlyphSheet(_TTF_Font* font, int initialSide)
    : font_(font), side_(std::clamp(initialSide, 16, kMaxSide)), pixels_(Transparent(side_)) {}

bool GlyphSheet::Reserve(int width, int height, int& x, int& y) {
    for (Shelf& shelf : shelves_) {
        if (shelf.height >= height && shelf.cursorX + width <= side_) {
            x = shelf.cursorX;
            y = shelf.y;
            shelf.cursorX += width;
            return true;
        }
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (width > side_ || top + height > side_) return false;
    shelves_.push_back({top, height, width});
    x = 0;
    y = top;
    return true;
}

bool GlyphSheet::Grow() {
    if (side_ >= kMaxSide) return false;
    const int side = std::min(side_ * 2, kMaxSide);
    RgbaImage larger = Transparent(side);
    for (int row = 0; row < side_; ++row) {
        std::memcpy(larger.Row(row), pixels_.Row(row), static_cast<size_t>(side_) * 4);
    }
    pixels_ = std::move(larger);
    side_ = side;
    texture_.reset();  // uploaded again with the next glyph; quads queued with it are drawn first
    return true;
}

void GlyphSheet::CopyIntoSheet(const RgbaImage& image, int x, int y) {
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(pixels_.Row(y + row) + static_cast<size_t>(x) * 4, image.Row(row),
                    static_cast<size_t>(image.width) * 4);
    }
}

const SheetGlyph* GlyphSheet::GetGlyph(uint32_t codepoint) {
    if (const auto found = glyphs_.find(codepoint); found != glyphs_.end()) return &found->second;
    if (font_ == nullptr || failed_.contains(codepoint)) return nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const RgbaImage image = TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0
                                ? RenderWhiteGlyph(font_, codepoint)
                                : RgbaImage{};
    int x = 0, y = 0;
    bool placed = !image.Empty() && Reserve(image.width + kPadding, image.height + kPadding, x, y);
    while (!image.Empty() && !placed && Grow()) {
        placed = Reserve(image.width + kPadding, image.height + kPadding, x, y);
    }
    if (!placed) {
        failed_.insert(codepoint);
        return nullptr;
    }
    CopyIntoSheet(image, x, y);
    if (!texture_) {
        texture_ = std::make_shared<GlTexture>("glyphs");
        if (!texture_->Upload(pixels_)) {
            texture_.reset();
            return nullptr;
        }
    } else {
        texture_->UploadPart(image, x, y);
    }
    // A glyph that reaches left of its pen is rendered with the pen moved right by that much.
    const SheetGlyph glyph{x, y, image.width, image.height, std::min(0, minX), advance, minX};
    return &glyphs_.emplace(codepoint, glyph).first->second;
}

TexRect GlyphSheet::RectOf(const SheetGlyph& glyph) const {
    const auto side = static_cast<float>(side_);
    return {glyph.x / side, glyph.y / side, (glyph.x + glyph.width) / side, (glyph.y + glyph.height) / side};
}
