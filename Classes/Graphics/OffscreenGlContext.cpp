/*
 * Opens a hidden SDL window with a GLES 1.1 context and directs drawing into a framebuffer object,
 * then lets callers resize that buffer and read it back. Create must succeed first, since Resize
 * and ReadPixels work on the buffer it makes. Both flush the shared QuadBatch before touching the
 * buffer, because quads wait there until a flush. A step that fails returns false and leaves its
 * message in error_.
 */
#include "Graphics/OffscreenGlContext.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"

// Each step is guarded, so a Create that stopped halfway is undone as far as it got. The context
// goes before its window and takes the framebuffer and renderbuffer with it.
OffscreenGlContext::~OffscreenGlContext() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    // Ending the video subsystem we started ends the GL driver's display and joins its worker
    // threads here, rather than leaving them running while the process exits.
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns false so a caller can report and leave in one statement. Call it straight after the
// failing SDL call, before another one replaces SDL's error text.
bool OffscreenGlContext::Fail(const std::string& what) {
    error_ = what + ": " + SDL_GetError();
    return false;
}

bool OffscreenGlContext::Create(int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // A driver named in the environment takes precedence. The hint has to come before the
        // init, which is when SDL picks its driver.
        if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return Fail("SDL video");
        }
        startedVideo_ = true;
    }
    // SDL applies these attributes to windows and contexts created later, so they must precede
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    window_ = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        return Fail("window");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr || SDL_GL_MakeCurrent(window_, context_) != 0) {
        return Fail("GLES 1.1 context");
    }
    // BindFramebuffer sizes the renderbuffer from these two, so they are set before the call.
    width_ = width;
    height_ = height;
    return BindFramebuffer();
}

// Draws into a renderbuffer of exactly the asked size, whatever size the hidden window got.
bool OffscreenGlContext::BindFramebuffer() {
    // Framebuffer objects are an extension in GLES 1.1, so their functions are looked up at run
    // time, with the context already current.
    auto genFramebuffers =
        reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(SDL_GL_GetProcAddress("glGenFramebuffersOES"));
    auto bindFramebuffer =
        reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindFramebufferOES"));
    auto genRenderbuffers =
        reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(SDL_GL_GetProcAddress("glGenRenderbuffersOES"));
    auto bindRenderbuffer =
        reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindRenderbufferOES"));
    auto storage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(SDL_GL_GetProcAddress("glRenderbufferStorageOES"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(
        SDL_GL_GetProcAddress("glFramebufferRenderbufferOES"));
    auto status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(
        SDL_GL_GetProcAddress("glCheckFramebufferStatusOES"));
    if (!genFramebuffers || !bindFramebuffer || !genRenderbuffers || !bindRenderbuffer || !storage ||
        !attach || !status) {
        return Fail("no OES framebuffer objects");
    }
    GLuint framebuffer = 0;
    GLuint colour = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    genRenderbuffers(1, &colour);
    // Kept for Resize, which takes 0 to mean that no buffer exists.
    colour_ = colour;
    bindRenderbuffer(GL_RENDERBUFFER_OES, colour);
    storage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width_, height_);
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
    if (status(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        return Fail("framebuffer incomplete");
    }
    return true;
}

bool OffscreenGlContext::Resize(int width, int height) {
    auto bindRenderbuffer =
        reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindRenderbufferOES"));
    auto storage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(SDL_GL_GetProcAddress("glRenderbufferStorageOES"));
    if (context_ == nullptr || colour_ == 0 || !bindRenderbuffer || !storage) {
        error_ = "no framebuffer to resize";
        return false;
    }
    FlushQuadBatch();  // queued quads belong to the old size
    // New storage under the same renderbuffer name keeps the attachment, so nothing is attached
    // again.
    bindRenderbuffer(GL_RENDERBUFFER_OES, colour_);
    storage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    if (glGetError() != GL_NO_ERROR) {
        error_ = "framebuffer of " + std::to_string(width) + " x " + std::to_string(height) + " refused";
        return false;
    }
    // The size changes only after GL took the storage, as ReadPixels relies on it.
    width_ = width;
    height_ = height;
    return true;
}

RgbaImage OffscreenGlContext::ReadPixels() const {
    FlushQuadBatch();
    return ReadFramebufferPixels(width_, height_);
}
