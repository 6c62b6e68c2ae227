#include "Graphics/RCGraphicsHelper.h"

#include <GLES/gl.h>

#include <algorithm>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/GlTexture.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Graphics/WholePicture.h"

namespace {

std::vector<ScreenRect>& ClipStack() {
    static std::vector<ScreenRect> stack;
    return stack;
}

// A 1 x 1 white texture: solid fills go through the same batch as textured quads.
GlTexture& WhiteTexture() {
    static GlTexture texture("white");
    if (!texture.IsLoaded()) {
        RgbaImage white;
        white.width = 1;
        white.height = 1;
        white.pixels = {255, 255, 255, 255};
        texture.Upload(white);
    }
    return texture;
}

void ApplyTopClip() {
    FlushQuadBatch();
    if (ClipStack().empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const ScreenRect& rect = ClipStack().back();
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom of the framebuffer.
    glScissor(rect.x, Camera::ScreenHeight() - rect.y - rect.height, rect.width, rect.height);
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

void InitGraphics(int screenWidth, int screenHeight) {
    Camera::SetScreenSize(screenWidth, screenHeight);
    const IntPoint middle{Camera::ScreenWidth() / 2, Camera::ScreenHeight() / 2};
    GetUICamera().SetPosition(middle, true);
    GetFieldCamera().SetPosition(middle, true);
    glViewport(0, 0, Camera::ScreenWidth(), Camera::ScreenHeight());
    // The context's projection is not known until a camera applies its own.
    QuadBatch::Get().ClearVisibleBox();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    ClipStack().clear();
    glDisable(GL_SCISSOR_TEST);
}

void ShutdownGraphicsHelpers() {
    QuadBatch::Get().Discard();
    WhiteTexture().Release();
    WholePicture::Release();
    ClipStack().clear();
}

void BeginFrameDrawing() {
    QuadBatch::Get().ResetDrawCallCount();
    ClipStack().clear();
    glDisable(GL_SCISSOR_TEST);
}

void FinishFrameDrawing() {
    FlushQuadBatch();
    if (!ClipStack().empty()) {
        ClipStack().clear();
        glDisable(GL_SCISSOR_TEST);
    }
    QuadBatch::Get().EndFrameCount();
}

void DrawSolidRect(int x, int y, int width, int height, uint32_t rgba) {
    ScopedDrawColor colour(rgba);
    // The white texel beside the UI sheet when the start-up placed it, so fills join the UI's runs.
    if (const RC_TEXTURE* texel = TextureManager::GetTexture(TextureManager::kWhiteTexelName);
        texel != nullptr && texel->GetGlId() > 0) {
        DrawTextureQuad(texel->GetGlId(), x, y, width, height, texel->GetRect());
        return;
    }
    DrawTextureQuad(WhiteTexture().GlId(), x, y, width, height, TexRect{});
}

void PushClipRect(const ScreenRect& rect) {
    ScreenRect clip{rect.x, rect.y, std::max(0, rect.width), std::max(0, rect.height)};
    if (!ClipStack().empty()) {
        clip = Intersect(ClipStack().back(), clip);
    }
    ClipStack().push_back(clip);
    ApplyTopClip();
}

void PushClipRectInCamera(const Camera& camera, int x, int y, int width, int height) {
    const FloatPoint topLeft = camera.WorldToScreen({x, y});
    const FloatPoint bottomRight = camera.WorldToScreen({x + width, y + height});
    const int left = static_cast<int>(topLeft.x);
    const int top = static_cast<int>(topLeft.y);
    PushClipRect({left, top, static_cast<int>(bottomRight.x) - left, static_cast<int>(bottomRight.y) - top});
}

void PopClipRect() {
    if (!ClipStack().empty()) {
        ClipStack().pop_back();
    }
    ApplyTopClip();
}

int ClipDepth() { return static_cast<int>(ClipStack().size()); }

ScopedDrawColor::ScopedDrawColor(uint32_t rgba) : previous_(GetDrawColor()) { SetDrawColor(rgba); }

ScopedDrawColor::~ScopedDrawColor() { SetDrawColor(previous_); }

RgbaImage ReadFramebufferPixels(int width, int height) {
    RgbaImage frame;
    frame.pixels.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
    if (glGetError() != GL_NO_ERROR) return {};
    frame.width = width;
    frame.height = height;
    // GL gives the rows bottom up: turned over in place, with no second frame-sized buffer.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(frame.Row(top), frame.Row(top) + static_cast<size_t>(width) * 4, frame.Row(bottom));
    }
    // Blending writes the mix of the alphas into the framebuffer too, but the window shows colour
    // only: what the player sees, and so every screenshot and pixel test, is opaque.
    for (size_t alpha = 3; alpha < frame.pixels.size(); alpha += 4) {
        frame.pixels[alpha] = 255;
    }
    return frame;
}
