#pragma once
// A hidden SDL window with an OpenGL ES 1.1 context that draws into an offscreen framebuffer object
// of an exact size, for headless rendering in tests and benchmarks (SDL offscreen driver, Mesa).
#include <SDL_video.h>

#include <string>

#include "Graphics/RgbaImage.h"

class OffscreenGlContext {
public:
    OffscreenGlContext() = default;
    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    // Creates the context and framebuffer and makes them current; false with Error() on failure.
    bool Create(int width, int height);
    // Gives the framebuffer another size (its contents are lost); false with Error() on failure.
    bool Resize(int width, int height);
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Reads the framebuffer back, rows top to bottom.
    RgbaImage ReadPixels() const;

private:
    bool Fail(const std::string& what);
    bool BindFramebuffer();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    unsigned int colour_ = 0;    // the framebuffer's colour renderbuffer
    bool startedVideo_ = false;  // this context initialised SDL's video subsystem
};
