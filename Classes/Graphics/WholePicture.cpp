#include "Graphics/WholePicture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL_video.h>

#include <algorithm>
#include <cmath>

#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"

namespace {

// The framebuffer-object entry points of the current context; all null where it has none.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC attachTexture = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC status = nullptr;

    bool Complete() const {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && attachTexture && status;
    }
};

// The offscreen target: a texture at least the viewport's size and the framebuffer drawing into it.
struct Target {
    bool looked = false;  // the entry points were asked for in this context
    FramebufferCalls calls;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

Target& TheTarget() {
    static Target target;
    return target;
}

// Deletes the GL names; the entry points stay, as they are the context's.
void DeleteNames(Target& target) {
    if (target.framebuffer != 0 && target.calls.deleteFramebuffers)
        target.calls.deleteFramebuffers(1, &target.framebuffer);
    if (target.texture != 0) glDeleteTextures(1, &target.texture);
    target.framebuffer = 0;
    target.texture = 0;
    target.width = 0;
    target.height = 0;
}

int PowerOfTwoAtLeast(int size) {
    int side = 64;
    while (side < size) side *= 2;
    return side;
}

// Makes the target hold a picture of the size; false (the target released) when GL refuses.
bool Ready(Target& target, int width, int height) {
    if (!target.looked) {
        target.looked = true;
        FramebufferCalls& calls = target.calls;
        calls.genFramebuffers =
            reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(SDL_GL_GetProcAddress("glGenFramebuffersOES"));
        calls.deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(
            SDL_GL_GetProcAddress("glDeleteFramebuffersOES"));
        calls.bindFramebuffer =
            reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(SDL_GL_GetProcAddress("glBindFramebufferOES"));
        calls.attachTexture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(
            SDL_GL_GetProcAddress("glFramebufferTexture2DOES"));
        calls.status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(
            SDL_GL_GetProcAddress("glCheckFramebufferStatusOES"));
    }
    if (!target.calls.Complete()) return false;
    if (target.texture != 0 && target.width >= width && target.height >= height) return true;
    const int side = PowerOfTwoAtLeast(std::max(width, height));
    DeleteNames(target);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    // Drawn back pixel for pixel: nearest keeps every pixel as composed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    target.calls.genFramebuffers(1, &target.framebuffer);
    target.calls.bindFramebuffer(GL_FRAMEBUFFER_OES, target.framebuffer);
    target.calls.attachTexture(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, target.texture,
                               0);
    const bool complete = target.calls.status(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    target.calls.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    if (target.texture == 0 || target.framebuffer == 0 || !complete) {
        DeleteNames(target);
        target.calls = {};  // this context cannot: the fallback from now on, without asking again
        return false;
    }
    target.width = side;
    target.height = side;
    return true;
}

// One axis of the way from drawing coordinates (after the pushed scales) to framebuffer pixels:
// pixel = scale * point + offset.
struct AxisMap {
    float scale = 0.0f;
    float offset = 0.0f;
    float Pixel(float point) const { return scale * point + offset; }
    float Point(float pixel) const { return (pixel - offset) / scale; }
};

// The projection and viewport in place, and what drawing into the target changes.
struct DrawingState {
    GLfloat projection[16] = {};
    GLint viewport[4] = {};
    GLint framebuffer = 0;
    GLboolean scissor = GL_FALSE;
    uint32_t blendSource = 0;
    uint32_t blendDestination = 0;
    AxisMap x;
    AxisMap y;

    // False when the projection is not an axis-aligned one (none applied reads as all zeros).
    bool Read() {
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        if (projection[0] == 0.0f || projection[5] == 0.0f || projection[1] != 0.0f ||
            projection[4] != 0.0f || viewport[2] <= 0 || viewport[3] <= 0)
            return false;
        // Clip space x = m0 x + m12 takes -1..1 to the viewport's columns; rows count up from the bottom.
        x = {projection[0] * viewport[2] * 0.5f, (projection[12] + 1.0f) * viewport[2] * 0.5f + viewport[0]};
        y = {projection[5] * viewport[3] * 0.5f, (projection[13] + 1.0f) * viewport[3] * 0.5f + viewport[1]};
        return true;
    }
};

// The pixels of the framebuffer the box covers, whole pixels, within the viewport.
struct PixelBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
};

PixelBox PixelsOf(const DrawingState& state, float left, float top, float right, float bottom) {
    const auto [x0, x1] = std::minmax({state.x.Pixel(left), state.x.Pixel(right)});
    const auto [y0, y1] = std::minmax({state.y.Pixel(top), state.y.Pixel(bottom)});
    PixelBox box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                 static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
    box.left = std::max(box.left, state.viewport[0]);
    box.bottom = std::max(box.bottom, state.viewport[1]);
    box.right = std::min(box.right, state.viewport[0] + state.viewport[2]);
    box.top = std::min(box.top, state.viewport[1] + state.viewport[3]);
    return box;
}

// Draws the queued pieces into the target's corner of the box's size, as they would land in the box.
void ComposeInto(const Target& target, const DrawingState& state, const PixelBox& box) {
    target.calls.bindFramebuffer(GL_FRAMEBUFFER_OES, target.framebuffer);
    glViewport(0, 0, box.Width(), box.Height());
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The box's bottom row of pixels becomes the target's row 0, as the box's left column its column 0.
    glOrthof(state.x.Point(static_cast<float>(box.left)), state.x.Point(static_cast<float>(box.right)),
             state.y.Point(static_cast<float>(box.bottom)), state.y.Point(static_cast<float>(box.top)), -1.0f,
             1.0f);
    glMatrixMode(GL_MODELVIEW);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, box.Width(), box.Height());
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    QuadBatch::Get().Flush();
}

void Restore(const Target& target, const DrawingState& state) {
    target.calls.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(state.framebuffer));
    glViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    if (state.scissor) glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(state.projection);
    glMatrixMode(GL_MODELVIEW);
    QuadBatch::Get().SetBlendFunc(state.blendSource, state.blendDestination);
}

// Queues the composed box where its pixels came from, in the colour.
void QueueComposed(const Target& target, const DrawingState& state, const PixelBox& box, uint32_t rgba) {
    QuadBatch& batch = QuadBatch::Get();
    const float left = batch.UnscaledX(state.x.Point(static_cast<float>(box.left)));
    const float right = batch.UnscaledX(state.x.Point(static_cast<float>(box.right)));
    const float bottomRow = batch.UnscaledY(state.y.Point(static_cast<float>(box.bottom)));
    const float topRow = batch.UnscaledY(state.y.Point(static_cast<float>(box.top)));
    // Corners in the batch's order, the first two on the box's top row of pixels (the target's
    // highest rows), the last two on its bottom row (the target's row 0).
    const QuadCorners corners{{left, right, right, left}, {topRow, topRow, bottomRow, bottomRow}};
    const TexRect rect{0.0f, static_cast<float>(box.Height()) / static_cast<float>(target.height),
                       static_cast<float>(box.Width()) / static_cast<float>(target.width), 0.0f};
    const ScopedDrawColor tint(rgba);
    batch.AddQuad(static_cast<int>(target.texture), corners, rect);
}

}  // namespace

bool WholePicture::Draw(uint32_t rgba, const std::function<void()>& drawPieces) {
    DrawingState state;
    if (!state.Read()) return false;
    Target& target = TheTarget();
    if (!Ready(target, state.viewport[2], state.viewport[3])) return false;
    QuadBatch& batch = QuadBatch::Get();
    state.blendSource = batch.BlendSource();
    state.blendDestination = batch.BlendDestination();
    batch.Flush();  // what lies under the picture, and a picture composed before it, are drawn now
    batch.SetBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    {
        const ScopedDrawColor asTheyAre(0xFFFFFFFFu);
        drawPieces();
    }
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    const bool queued = batch.PendingBox(left, top, right, bottom);
    const PixelBox box = queued ? PixelsOf(state, left, top, right, bottom) : PixelBox{};
    if (box.Width() <= 0 || box.Height() <= 0) {
        // Nothing of it lies in the viewport, so drawing it there shows nothing.
        batch.SetBlendFunc(state.blendSource, state.blendDestination);
        return true;
    }
    ComposeInto(target, state, box);
    Restore(target, state);
    QueueComposed(target, state, box, rgba);
    return true;
}

void WholePicture::Release() {
    Target& target = TheTarget();
    DeleteNames(target);
    target = {};  // the next context is asked for its own entry points
}
