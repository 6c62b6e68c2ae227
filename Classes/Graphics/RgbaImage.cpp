#include "Graphics/RgbaImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "App/FileUtil.h"
#include "App/Log.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

RgbaImage CopyFromSurface(SDL_Surface* surface) {
    RgbaImage image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    const auto* source = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.Row(y), source + static_cast<size_t>(y) * surface->pitch, static_cast<size_t>(image.width) * 4);
    }
    return image;
}

}  // namespace

RgbaImage DecodeImage(std::string_view bytes, std::string_view nameForLog) {
    const std::string name(nameForLog);
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        LogPrintf("Image error : %s - empty or oversized file\n", name.c_str());
        return {};
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr decoded(stream ? IMG_Load_RW(stream, 1) : nullptr);
    if (!decoded) {
        LogPrintf("Image error : %s - %s\n", name.c_str(), IMG_GetError());
        return {};
    }
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxImageSide || decoded->h > kMaxImageSide) {
        LogPrintf("Image error : %s - size %dx%d out of range\n", name.c_str(), decoded->w, decoded->h);
        return {};
    }
    // ABGR8888 is R, G, B, A in memory on a little-endian machine, RGBA8888 on a big-endian one.
    const Uint32 format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), format, 0));
    if (!converted) {
        LogPrintf("Image error : %s - %s\n", name.c_str(), SDL_GetError());
        return {};
    }
    return CopyFromSurface(converted.get());
}

RgbaImage LoadImageResource(std::string_view name) {
    FileDataPtr file = LoadResourceFile(name);
    if (!file) {
        LogPrintf("Image error : %s - not found\n", std::string(name).c_str());
        return {};
    }
    return DecodeImage(file->view(), name);
}

bool SaveImagePng(const RgbaImage& image, const std::string& path) {
    if (image.Empty()) {
        return false;
    }
    const Uint32 format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                          image.height, 32, image.width * 4, format));
    return surface && IMG_SavePNG(surface.get(), path.c_str()) == 0;
}
