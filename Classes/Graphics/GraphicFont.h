#pragma once
// Bitmap fonts: one glyph image per character, filed by font name ("NEWFONT_ORANGE_36"). Fonts are
// described in "ui.xml" beside its texture sets:
//
//   <font NAME="NEWFONT_ORANGE_36" SPACING="-2" [SPACE="12"]>
//     <glyph CHAR="0" IMAGE="2_font\orange36_0.png"/> ...
//   </font>
//
// CHAR is one UTF-8 character; IMAGE a texture piece loaded before the font is built.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Graphics/RCTexture.h"
#include "Graphics/XmlNodeDeclaration.h"

class GraphicFont {
public:
    static constexpr int kMaxGlyphs = 512;
    // Pixel bounds of the SPACING and SPACE attributes; a value outside them is damage and the
    // font keeps its default (no extra spacing; the width of "0" for a blank).
    static constexpr int kMaxSpacing = 100;
    static constexpr int kMaxSpaceWidth = 1000;

    // Builds a font from a "font" element; null when it has no name or no usable glyph.
    static std::unique_ptr<GraphicFont> FromXml(xmlNode* node);

    // Registry by name.
    static GraphicFont* Find(std::string_view name);
    static void Register(std::unique_ptr<GraphicFont> font);
    static void ClearAll();

    const std::string& GetName() const { return name_; }
    // The glyph of a character, or null.
    const RC_TEXTURE* GetGlyph(uint32_t codepoint) const;
    // Width of the text in pixels at the given scale (characters without a glyph are skipped;
    // a space without a glyph advances by the space width).
    int MeasureWidth(std::string_view text, float scale = 1.0f) const;
    // Height of the tallest glyph.
    int GetLineHeight() const { return lineHeight_; }
    // Draws the text with the top-left of its first glyph at (x, y); align 0 left, 1 centre,
    // 2 right of x. Glyphs are aligned along their bottom edge.
    void DrawText(std::string_view text, int x, int y, float scale = 1.0f, int align = 0) const;

private:
    // A glyph's width, the space width for an unmapped space, or -1 for a character the font lacks.
    int GlyphAdvance(uint32_t codepoint, const RC_TEXTURE* glyph) const;

    std::string name_;
    std::map<uint32_t, RC_TEXTURE> glyphs_;
    int spacing_ = 0;
    int spaceWidth_ = 0;
    int lineHeight_ = 0;
};

// Loads "ui.xml" (its texture sets) and builds every bitmap font it describes. Returns the number
// of fonts built.
int LoadGameFonts();
