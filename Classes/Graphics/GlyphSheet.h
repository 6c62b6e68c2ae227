#pragma once
// The glyphs of one system font at one size, rendered once each by SDL_ttf into one shared texture.
// Every text of that font and size is drawn from this sheet, so a screen full of texts needs one
// texture instead of one per text. Glyphs are rendered white; the text's colour is the quad colour.
// The sheet starts small and doubles its side when a glyph no longer fits, up to kMaxSide; glyphs
// keep their texel places when it grows.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Graphics/GlTexture.h"
#include "Graphics/QuadBatch.h"

struct _TTF_Font;

struct SheetGlyph {
    int x = 0;  // texel box in the sheet
    int y = 0;
    int width = 0;
    int height = 0;
    // From the pen position to the left edge of the glyph's box (the box begins left of the pen
    // when the glyph reaches back), and the pen's advance to the next glyph.
    int penOffset = 0;
    int advance = 0;
    int bearingX = 0;  // left edge of the inked pixels relative to the pen
};

class GlyphSheet {
public:
    static constexpr int kInitialSide = 256;
    static constexpr int kMaxSide = 2048;

    // The font stays owned by the caller and must outlive the sheet.
    explicit GlyphSheet(_TTF_Font* font, int initialSide = kInitialSide);

    // The glyph of the character, rendered into the sheet on first use; null when the font cannot
    // render it or the sheet is full at its largest side.
    const SheetGlyph* GetGlyph(uint32_t codepoint);
    // Texture coordinates of a glyph's box in the sheet as it is now.
    TexRect RectOf(const SheetGlyph& glyph) const;
    int GlId() const { return texture_ ? texture_->GlId() : -1; }
    int Side() const { return side_; }
    // Glyphs rendered so far (each character once).
    int RenderedCount() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int cursorX = 0;
    };

    bool Reserve(int width, int height, int& x, int& y);
    bool Grow();
    void CopyIntoSheet(const RgbaImage& image, int x, int y);

    _TTF_Font* font_;
    int side_;
    RgbaImage pixels_;  // the sheet as uploaded, kept to re-upload it larger
    GlTexturePtr texture_;
    std::vector<Shelf> shelves_;
    std::unordered_map<uint32_t, SheetGlyph> glyphs_;  // nodes stay put, so pointers stay valid
    std::unordered_set<uint32_t> failed_;              // not asked of the font again
};
