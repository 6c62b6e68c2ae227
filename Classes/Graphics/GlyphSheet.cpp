/*
 * Turns characters into white glyph boxes on a page that sheets can share, rendering a character
 * only when it is asked for. GetGlyph looks in the sheet's own map; on a miss or a stale entry it
 * measures and renders with SDL_ttf, hands the image to the page and records where it went. The
 * page can be emptied or grow in between, so a glyph's generation tells whether its box still
 * holds, and RectOf asks the page for coordinates on each call.
 */
#include "Graphics/GlyphSheet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "Graphics/GlyphPage.h"
#include "Graphics/SdlSurfacePtr.h"

namespace {

RgbaImage RenderWhiteGlyph(TTF_Font* font, uint32_t codepoint) {
    SdlSurfacePtr rendered(TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255}));
    if (!rendered) return {};
    // Both choices lay the bytes in memory as R, G, B, A, whatever the machine's byte order.
    const Uint32 format =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    SdlSurfacePtr converted(SDL_ConvertSurfaceFormat(rendered.get(), format, 0));
    if (!converted || converted->w <= 0 || converted->h <= 0 || converted->w > GlyphPage::kMaxSide ||
        converted->h > GlyphPage::kMaxSide) {
        return {};
    }
    RgbaImage image;
    image.width = converted->w;
    image.height = converted->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        // SDL may pad its rows, so the source steps by pitch while the image's rows are packed.
        const auto* row =
            static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
        std::copy_n(row, static_cast<size_t>(image.width) * 4, image.Row(y));
    }
    return image;
}

}  // namespace

GlyphSheet::GlyphSheet(std::shared_ptr<_TTF_Font> font, std::shared_ptr<GlyphPage> page)
    : font_(std::move(font)), page_(std::move(page)) {}

int GlyphSheet::GlId() const { return page_ ? page_->GlId() : -1; }

int GlyphSheet::Side() const { return page_ ? page_->Side() : 0; }

bool GlyphSheet::IsOnPage(const SheetGlyph& glyph) const {
    return page_ != nullptr && glyph.generation == page_->Generation();
}

const SheetGlyph* GlyphSheet::GetGlyph(uint32_t codepoint) {
    const auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end() && IsOnPage(found->second)) return &found->second;
    if (font_ == nullptr || failed_.contains(codepoint)) return nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const RgbaImage image =
        TTF_GlyphMetrics32(font_.get(), codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0
            ? RenderWhiteGlyph(font_.get(), codepoint)
            : RgbaImage{};
    int x = 0, y = 0;
    // Place may empty the page to make room, so the new glyph takes the page's generation only
    // afterwards; one read earlier could make it look stale at once.
    if (image.Empty() || page_ == nullptr || !page_->Place(image, x, y)) {
        failed_.insert(codepoint);
        return nullptr;
    }
    // A glyph that reaches left of its pen is rendered with the pen moved right by that much.
    const SheetGlyph glyph{x,       y,    image.width, image.height,       std::min(0, minX),
                           advance, minX, codepoint,   page_->Generation()};
    // A glyph placed again keeps its node: laid-out texts point at it.
    if (found != glyphs_.end()) return &(found->second = glyph);
    return &glyphs_.emplace(codepoint, glyph).first->second;
}

TexRect GlyphSheet::RectOf(const SheetGlyph& glyph) const {
    return page_ ? page_->RectOf(glyph.x, glyph.y, glyph.width, glyph.height) : TexRect{};
}
