#pragma once
// The batched quad renderer. Quads are collected in runs, one indexed draw (glDrawElements) per run.
// A quad joins the last run of its texture unless it overlaps a quad queued in a later run: quads
// that do not overlap look the same in either order, so only a texture change in depth order (a
// quad over another texture's quad) starts a new run. A change of projection, clipping or blending
// flushes the batch first, so what overlaps is always drawn in the order it was queued.
//
// The draw colour is four bytes red, green, blue, alpha with red in the low byte and alpha in the
// high byte; it multiplies every quad queued while it is set (0xFFFFFFFF draws textures as they are).
#include <cstddef>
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
    // Runs up to this many quads are tested quad by quad for overlap; larger ones by their box
    // alone, so a quad over a wide run (a tile map) costs one test.
    static constexpr size_t kQuadTestedRunSize = 32;

    // Queues one quad. A texture id below 1 (a released texture) queues nothing, nor does a quad
    // wholly outside the visible box.
    void AddQuad(int glTexture, const QuadCorners& corners, const TexRect& rect);
    // The box of world coordinates the projection shows (the camera sets it with the projection).
    // A quad that lies wholly outside it colours no pixel, so it is dropped before it costs a
    // vertex; the town field queues its whole map and every object each frame.
    void SetVisibleBox(float left, float top, float right, float bottom);
    // Everything counts as visible again (a new context starts with no camera applied).
    void ClearVisibleBox();
    // Whether a quad queued now inside the box could colour a pixel: false only when the box,
    // moved by the pushed scales as a queued quad is, lies wholly outside the visible box. It
    // answers as AddQuad decides, so callers that queue many quads skip groups of them, or a
    // quad before any work on its picture, and the frame stays the same.
    bool IsVisible(float left, float top, float right, float bottom) const;
    // Draws and empties the queued quads; does nothing when none are queued.
    void Flush();
    // Drops queued quads without drawing (the GL context went away).
    void Discard();

    // The blend factors (GL enums) of the quads queued from now on; quads already queued are drawn
    // first with the factors they were queued under. The factors stay until set again.
    void SetBlendFunc(uint32_t source, uint32_t destination);
    // Source alpha over one minus source alpha, what the batch starts with.
    void ResetBlendFunc();
    uint32_t BlendSource() const { return blendSource_; }
    uint32_t BlendDestination() const { return blendDestination_; }

    // Scales every quad queued from now on by the factor about the point (world coordinates), on
    // top of the scales already pushed: a popup and everything in it grow about its centre as it
    // opens. Pop takes back the last push; quads already queued keep where they were put.
    void PushScale(float centreX, float centreY, float factor);
    void PopScale();
    // Where a point queued now lands: the pushed scales applied to it.
    float ScaledX(float x) const { return scale_.factor * x + scale_.x; }
    float ScaledY(float y) const { return scale_.factor * y + scale_.y; }
    // The point queued now that lands at (x, y): the pushed scales taken back.
    float UnscaledX(float x) const { return (x - scale_.x) / scale_.factor; }
    float UnscaledY(float y) const { return (y - scale_.y) / scale_.factor; }

    void SetColor(uint32_t rgba) { color_ = rgba; }
    uint32_t GetColor() const { return color_; }

    // While set, flushes do everything but the GL draw call itself (they still count their draws and
    // textures): for headless runs that read back only some frames, where rasterising every frame in
    // software would cost most of the run. Whoever reads pixels turns it off for that frame.
    void SetRasterizing(bool on) { rasterizing_ = on; }
    bool Rasterizing() const { return rasterizing_; }

    // Number of glDrawElements calls since the last reset; the frame loop resets it every frame.
    int DrawCallCount() const { return drawCalls_; }
    // Number of different textures those calls drew from.
    int DistinctTextureCount() const;
    void ResetDrawCallCount();
    // Keeps the current counts as the last frame's and starts counting again.
    void EndFrameCount();
    // A quad as a draw call drew it: the call's number since the last count reset, its texture, the
    // texture coordinates of its centre, where its centre lay (in the coordinates it was queued in)
    // and the draw colour it was queued with.
    struct DrawnQuad {
        int call = 0;
        int texture = 0;
        float u = 0.0f;
        float v = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t color = 0;
    };
    // While set, every quad drawn is appended to the list (tests that check which texture each
    // picture of a frame came from); null stops it.
    void RecordDrawnQuads(std::vector<DrawnQuad>* into) { record_ = into; }
    int LastFrameDrawCallCount() const { return lastFrameDrawCalls_; }
    int LastFrameTextureCount() const { return lastFrameTextures_; }
    int PendingQuads() const;
    // The box around every quad queued and not yet drawn, where the scales pushed put them (the
    // coordinates the projection receives); false when none is queued.
    bool PendingBox(float& left, float& top, float& right, float& bottom) const;

private:
    bool rasterizing_ = true;
    struct Vertex {
        float x, y;
        float u, v;
        uint32_t color;
    };

    // Quads of one texture drawn with one call, and the box around them (for the overlap test).
    struct Run {
        int texture = 0;
        std::vector<Vertex> vertices;
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };

    QuadBatch();
    // Whether a box already moved by the pushed scales lies at least partly in the visible box.
    bool ShowsScaledBox(float left, float top, float right, float bottom) const;
    void DrawPending();
    // Whether the box overlaps a quad of the run. The run's box rejects most quads at once; a
    // small run whose box is wide (a HUD's pictures spread over the screen) is then tested quad
    // by quad, so a quad in a gap between its quads does not count as over them.
    static bool Overlaps(const Run& run, float left, float top, float right, float bottom);
    // The run the quad may join, or a new run at the end.
    Run& RunFor(int glTexture, float left, float top, float right, float bottom);

    std::vector<Run> runs_;  // runs_[0, runCount_) are queued; the rest keep their capacity
    size_t runCount_ = 0;
    std::vector<Vertex> vertices_;  // the run being drawn
    std::vector<uint16_t> indices_;
    int texture_ = 0;
    uint32_t blendSource_ = 0;
    uint32_t blendDestination_ = 0;
    uint32_t color_ = 0xFFFFFFFFu;
    // A point p is queued at factor * p + (x, y).
    struct Scale {
        float factor = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
    };
    Scale scale_;
    std::vector<Scale> pushedScales_;
    float visibleLeft_ = 0.0f, visibleTop_ = 0.0f, visibleRight_ = 0.0f, visibleBottom_ = 0.0f;
    bool culling_ = false;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
    int lastFrameTextures_ = 0;
    std::vector<int> drawnTextures_;  // a frame draws from a few dozen at most
    std::vector<DrawnQuad>* record_ = nullptr;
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
