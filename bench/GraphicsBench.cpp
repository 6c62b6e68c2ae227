// One frame of 2,000 sprites cut from 4 atlases, drawn through the quad batch (one indexed draw
// per run of one atlas) against the same sprites drawn with one glDrawElements each. Both run in
// the same process on the same headless context; counters report the draw calls per frame.
// The argument 1 clips the frame to one pixel: rasterising then costs next to nothing, so the run
// shows what submitting the draws costs the engine and the driver.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kAtlases = 4;
constexpr int kPieceSize = 32;

struct SpriteScene {
    OffscreenGlContext context;
    std::vector<std::unique_ptr<RCTextureAtlas>> atlases;
    std::vector<const RC_TEXTURE*> pieces;  // kSprites entries, grouped by atlas as a scene draws them
    std::vector<IntPoint> positions;
    bool ready = false;
};

RgbaImage AtlasImage(int seed) {
    RgbaImage image;
    image.width = 256;
    image.height = 256;
    image.pixels.resize(256 * 256 * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * (seed + 3));
    return image;
}

SpriteScene& TheSpriteScene() {
    static SpriteScene scene;
    if (scene.ready || !scene.context.Create(960, 640)) {
        return scene;
    }
    InitGraphics(960, 640);
    for (int a = 0; a < kAtlases; ++a) {
        auto texture = std::make_shared<GlTexture>("bench");
        texture->Upload(AtlasImage(a));
        scene.atlases.push_back(std::make_unique<RCTextureAtlas>(texture, 8, 8, kPieceSize, kPieceSize));
    }
    for (int i = 0; i < kSprites; ++i) {
        const int atlas = i * kAtlases / kSprites;
        scene.pieces.push_back(
            scene.atlases[atlas]->GetPiece(static_cast<uint16_t>(i % 8), static_cast<uint16_t>(i / 8 % 8)));
        scene.positions.push_back({(i * 37) % 930, (i * 53) % 610});
    }
    scene.ready = true;
    return scene;
}

void DrawFrame(benchmark::State& state, bool flushEachSprite) {
    const bool clipToOnePixel = state.range(0) != 0;
    SpriteScene& scene = TheSpriteScene();
    if (!scene.ready) {
        state.SkipWithError(scene.context.Error().c_str());
        return;
    }
    int drawCalls = 0;
    for (auto _ : state) {
        BeginFrameDrawing();
        glClear(GL_COLOR_BUFFER_BIT);
        GetUICamera().ApplyProjection();
        if (clipToOnePixel) PushClipRect({0, 0, 1, 1});
        for (int i = 0; i < kSprites; ++i) {
            scene.pieces[i]->Draw(scene.positions[i].x, scene.positions[i].y);
            if (flushEachSprite) FlushQuadBatch();
        }
        FlushQuadBatch();
        if (clipToOnePixel) PopClipRect();
        drawCalls = QuadBatch::Get().DrawCallCount();
        // Rasterising happens on the driver's threads; the frame's CPU cost is the submission above.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["sprites"] = kSprites;
}

void BM_FrameOf2000SpritesBatched(benchmark::State& state) { DrawFrame(state, false); }
void BM_FrameOf2000SpritesOneDrawEach(benchmark::State& state) { DrawFrame(state, true); }

BENCHMARK(BM_FrameOf2000SpritesBatched)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOf2000SpritesOneDrawEach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
