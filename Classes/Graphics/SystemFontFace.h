#pragma once
// The system font opened once for every pixel size. Each face SDL_ttf opens is a FreeType face of
// its own (its tables, shaper and glyph cache on the heap), so one face is kept and switched to the
// size in use before every measure or render, rather than one face per size.
#include <memory>
#include <string>

struct _TTF_Font;

class SystemFontFace final {
public:
    // The font file's first face opened at the pixel size; null when it cannot be opened.
    static std::shared_ptr<SystemFontFace> Open(const std::string& path, int size);
    ~SystemFontFace();
    SystemFontFace(const SystemFontFace&) = delete;
    SystemFontFace& operator=(const SystemFontFace&) = delete;

    // The face set to the pixel size, its line skip, height and glyphs those of the size; null when
    // the size cannot be set. The pointer measures and renders at that size only until the face is
    // asked for another size.
    _TTF_Font* AtSize(int size);

private:
    SystemFontFace(_TTF_Font* font, int size) : font_(font), size_(size) {}

    _TTF_Font* font_;
    int size_;  // the size the face is set to; 0 after a failed switch, so the next one sets it again
};
