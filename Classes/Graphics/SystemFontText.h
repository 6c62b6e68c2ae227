#pragma once
// Text in the system font (SDL2_ttf). The font file is the configuration value "system_font"; it
// covers Chinese and Latin. Every font size has one glyph sheet: SDL_ttf renders each character
// once into it, and a text is a row of glyph quads from that sheet. The sheets of all sizes lie on
// one glyph page, so all texts share one texture and draw with few calls. The laid-out texts are cached by
// (size, text); the colour is applied when drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/RCTexture.h"

class GlyphSheet;
struct SheetGlyph;

// One text laid out in glyphs: each glyph's box with its top-left corner relative to the text's.
struct TextLayout {
    struct GlyphQuad {
        const SheetGlyph* glyph = nullptr;
        int x = 0;
        int y = 0;
    };
    // One line's quads (quads[first, first + count)) and its width.
    struct Line {
        size_t first = 0;
        size_t count = 0;
        int width = 0;
    };
    std::vector<GlyphQuad> quads;
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
    std::shared_ptr<GlyphSheet> sheet;  // keeps the glyphs alive for a holder of the layout

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // How far right of the text's left edge the line starts when every line is aligned as the
    // text is in its box (0 left, 1 centre, 2 right) within the text's width.
    int LineLeft(size_t line, int align) const;
    // Queues the glyphs with the text's top-left corner at (x, y) in the colour (R in the low byte),
    // multiplied with the batch's draw colour; each line aligned within the text's width.
    void Draw(int x, int y, uint32_t rgba = 0xFFFFFFFFu, int align = 0) const;
};

class SystemFontText {
public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 200;
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kMaxCachedTexts = 256;

    // The text laid out at the pixel size. A text that contains a new line is laid out in several
    // lines. Null when the font cannot be opened, the text is empty or too long, or the size is out
    // of range. The layout is shared: a holder keeps it valid after the cache lets it go.
    static std::shared_ptr<const TextLayout> GetText(std::string_view text, int size);
    // The text fitted into a box `width` pixels wide holding at most `maxLines` lines at the size:
    // lines break before a character that would run past the width (after the last space of the
    // line when it has one); with one line, new lines and tabs become spaces. A text that still
    // does not fit ends its last line with "…". Texts of other players go through this, so no
    // length or line break of theirs reaches past their frame. The text unchanged when the font
    // cannot be opened or the box is empty.
    static std::string FitText(std::string_view text, int size, int width, int maxLines);
    // The distance between two lines' tops at the size; 0 when the font cannot be opened.
    static int LineHeight(int size);
    // Convenience: draws the text with the anchor mode of RC_TEXTURE::Draw; returns its size.
    static IntPoint DrawText(std::string_view text, int size, int x, int y, int anchor = kAnchorTopLeft,
                             uint32_t rgba = 0xFFFFFFFFu);
    // The glyph sheet of the size (opened on first use); null when the font cannot be opened.
    static std::shared_ptr<GlyphSheet> GetSheet(int size);
    // Forgets every laid-out text and glyph sheet and closes the fonts.
    static void Clear();
    static size_t CachedCount();
};
