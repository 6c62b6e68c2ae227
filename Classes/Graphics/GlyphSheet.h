#pragma once
// The glyphs of one system font at one size, rendered once each by SDL_ttf onto the font's glyph
// page, which the sheets of all its sizes share. Every text of that font is drawn from that one
// texture, so a screen full of texts needs one texture instead of one per text or per size. Glyphs
// are rendered white; the text's colour is the quad colour.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Graphics/QuadBatch.h"

class GlyphPage;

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
    uint32_t codepoint = 0;
    unsigned generation = 0;  // of the page when the box was placed
};

class GlyphSheet {
public:
    // The sheet shares the font, so a text laid out from it can still render a glyph after the font
    // cache let the font go; the page is shared too.
    GlyphSheet(std::shared_ptr<_TTF_Font> font, std::shared_ptr<GlyphPage> page);

    // The glyph of the character, rendered onto the page on first use and again when the page was
    // emptied since; null when the font cannot render it. The pointer stays the glyph's for the
    // sheet's life: placing it again changes its box, not its address.
    const SheetGlyph* GetGlyph(uint32_t codepoint);
    // False when the page was emptied since the glyph was placed: GetGlyph places it again.
    bool IsOnPage(const SheetGlyph& glyph) const;
    // Texture coordinates of a glyph's box on the page as it is now.
    TexRect RectOf(const SheetGlyph& glyph) const;
    int GlId() const;
    int Side() const;
    // Glyphs rendered so far (each character once).
    int RenderedCount() const { return static_cast<int>(glyphs_.size()); }

private:
    std::shared_ptr<_TTF_Font> font_;
    std::shared_ptr<GlyphPage> page_;
    std::unordered_map<uint32_t, SheetGlyph> glyphs_;  // nodes stay put, so pointers stay valid
    std::unordered_set<uint32_t> failed_;              // not asked of the font again
};
