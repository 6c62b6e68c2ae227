#include "Graphics/SystemFontFace.h"

#include <SDL_ttf.h>

#include "App/Log.h"

std::shared_ptr<SystemFontFace> SystemFontFace::Open(const std::string& path, int size) {
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (font == nullptr) return nullptr;
    return std::shared_ptr<SystemFontFace>(new SystemFontFace(font, size));
}

SystemFontFace::~SystemFontFace() { TTF_CloseFont(font_); }

_TTF_Font* SystemFontFace::AtSize(int size) {
    if (size == size_) return font_;
    // SDL_ttf empties its glyph cache and takes the new size's metrics; the texts of one size are
    // laid out together, so the face changes size between texts, not within one.
    if (TTF_SetFontSize(font_, size) != 0) {
        LogPrintf("Font error : size %d not set - %s\n", size, TTF_GetError());
        size_ = 0;
        return nullptr;
    }
    size_ = size;
    return font_;
}
