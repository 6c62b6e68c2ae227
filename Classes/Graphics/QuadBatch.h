#pragma once
// The batched quad renderer. Quads are collected in draw order; consecutive quads of one texture
// go out in a single indexed draw (glDrawElements). A change of texture, projection or clipping
// flushes the batch first, so draw order is always kept.
//
// The draw colour is four bytes red, green, blue, alpha with red in the low byte and alpha in the
// high byte; it multiplies every quad queued while it is set (0xFFFFFFFF draws textures as they are).
#include <cstdint>
#include <vector>

struct TexRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

// Corners of one quad in drawing order: top-left, top-right, bottom-right, bottom-left.
struct QuadCorners {
    float x[4];
    float y[4];
};

class QuadBatch {
public:
    static QuadBatch& Get();

    // Largest number of quads one draw can carry (16-bit indices).
    static constexpr int kMaxQuads = 16384;

    // Queues one quad. A texture id below 1 (a released texture) queues nothing.
    void AddQuad(int glTexture, const QuadCorners& corners, const TexRect& rect);
    // Draws and empties the queued quads; does nothing when none are queued.
    void Flush();
    // Drops queued quads without drawing (the GL context went away).
    void Discard();

    // The blend factors (GL enums) of the quads queued from now on; quads already queued are drawn
    // first with the factors they were queued under. The factors stay until set again.
    void SetBlendFunc(uint32_t source, uint32_t destination);
    // Source alpha over one minus source alpha, what the batch starts with.
    void ResetBlendFunc();

    void SetColor(uint32_t rgba) { color_ = rgba; }
    uint32_t GetColor() const { return color_; }

    // Number of glDrawElements calls since the last reset; the frame loop resets it every frame.
    int DrawCallCount() const { return drawCalls_; }
    // Number of different textures those calls drew from.
    int DistinctTextureCount() const { return static_cast<int>(drawnTextures_.size()); }
    void ResetDrawCallCount() {
        drawCalls_ = 0;
        drawnTextures_.clear();
    }
    // Keeps the current counts as the last frame's and starts counting again.
    void EndFrameCount() {
        lastFrameDrawCalls_ = drawCalls_;
        lastFrameTextures_ = DistinctTextureCount();
        ResetDrawCallCount();
    }
    int LastFrameDrawCallCount() const { return lastFrameDrawCalls_; }
    int LastFrameTextureCount() const { return lastFrameTextures_; }
    int PendingQuads() const { return static_cast<int>(vertices_.size() / 4); }

private:
    struct Vertex {
        float x, y;
        float u, v;
        uint32_t color;
    };

    QuadBatch();
    void DrawPending();

    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    int texture_ = 0;
    uint32_t blendSource_ = 0;
    uint32_t blendDestination_ = 0;
    uint32_t color_ = 0xFFFFFFFFu;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
    int lastFrameTextures_ = 0;
    std::vector<int> drawnTextures_;  // a frame draws from a few dozen at most
};

// Queues the texture rectangle `rect` of a GL texture as an axis-aligned quad with its top-left
// corner at (x, y) and the given size, in the coordinates of the current camera.
void DrawTextureQuad(int glTexture, int x, int y, int width, int height, const TexRect& rect);
void FlushQuadBatch();
void SetDrawColor(uint32_t rgba);
uint32_t GetDrawColor();

// Packs colour channels (0-255) into the batch's colour format.
constexpr uint32_t MakeRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24);
}
