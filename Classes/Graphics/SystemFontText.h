#pragma once
// Text in the system font rendered into textures (SDL2_ttf). The font file is the configuration
// value "system_font"; it covers Chinese and Latin. Each distinct (text, size, colour) is rendered
// once and kept as a texture piece until the cache is full or cleared.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Graphics/RCTexture.h"

class SystemFontText {
public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 200;
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kMaxCachedTexts = 256;

    // The piece showing the text in the colour (R in the low byte) at the pixel size. A text that
    // contains a new line is laid out in several lines. Null when the font cannot be opened, the
    // text is empty or too long, or the size is out of range.
    // The piece is shared: a holder keeps it valid after the cache lets it go.
    static std::shared_ptr<const RC_TEXTURE> GetText(std::string_view text, int size,
                                                     uint32_t rgba = 0xFFFFFFFFu);
    // Convenience: draws the text with the anchor mode of RC_TEXTURE::Draw; returns its size.
    static IntPoint DrawText(std::string_view text, int size, int x, int y, int anchor = kAnchorTopLeft,
                             uint32_t rgba = 0xFFFFFFFFu);
    // Forgets every rendered text and closes the fonts.
    static void Clear();
    static size_t CachedCount();
};
