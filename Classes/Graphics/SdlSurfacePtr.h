#pragma once
// An SDL surface owned by a unique_ptr: freed with SDL_FreeSurface on every path out of a decoder.
#include <SDL_surface.h>

#include <memory>

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
