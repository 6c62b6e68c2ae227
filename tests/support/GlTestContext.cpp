#include "support/GlTestContext.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>

#include <cstring>

#include "Graphics/Camera.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"

namespace {

struct ContextState {
    bool tried = false;
    bool ready = false;
    std::string error;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
};

ContextState& State() {
    static ContextState state;
    return state;
}

bool Fail(const std::string& what) {
    State().error = what + ": " + SDL_GetError();
    return false;
}

// Draws into a renderbuffer of exactly the asked size, whatever the hidden window got.
bool BindOffscreenFramebuffer(int width, int height) {
    auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(SDL_GL_GetProcAddress("glGenFramebuffersOES"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindFramebufferOES"));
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
    if (!genFramebuffers || !bindFramebuffer || !genRenderbuffers || !bindRenderbuffer || !storage || !attach ||
        !status) {
        return Fail("no OES framebuffer objects");
    }
    GLuint framebuffer = 0;
    GLuint colour = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    genRenderbuffers(1, &colour);
    bindRenderbuffer(GL_RENDERBUFFER_OES, colour);
    storage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
    if (status(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        return Fail("framebuffer incomplete");
    }
    return true;
}

}  // namespace

bool GlTestContext::Ensure(int width, int height) {
    ContextState& state = State();
    if (state.tried) {
        return state.ready;
    }
    state.tried = true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Fail("SDL video");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    state.window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (state.window == nullptr) {
        return Fail("window");
    }
    state.context = SDL_GL_CreateContext(state.window);
    if (state.context == nullptr || SDL_GL_MakeCurrent(state.window, state.context) != 0) {
        return Fail("GLES 1.1 context");
    }
    if (!BindOffscreenFramebuffer(width, height)) {
        return false;
    }
    state.width = width;
    state.height = height;
    state.ready = true;
    InitGraphics(width, height);
    return true;
}

const std::string& GlTestContext::Error() { return State().error; }

void GlTestContext::ClearFrame(uint32_t rgba) {
    InitGraphics(State().width, State().height);
    BeginFrameDrawing();
    glClearColor((rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                 ((rgba >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GetUICamera().ApplyProjection();
}

RgbaImage GlTestContext::ReadFrame() {
    FlushQuadBatch();
    RgbaImage frame;
    frame.width = State().width;
    frame.height = State().height;
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    std::vector<uint8_t> bottomUp(frame.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(frame.Row(y), bottomUp.data() + (frame.height - 1 - y) * rowBytes, rowBytes);
    }
    return frame;
}

uint32_t GlTestContext::PixelAt(const RgbaImage& frame, int x, int y) {
    const uint8_t* pixel = frame.Row(y) + static_cast<size_t>(x) * 4;
    return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16) | (static_cast<uint32_t>(pixel[3]) << 24);
}

void GlTestContext::ResetGraphics() {
    ReleaseAllGraphics();
}
