#include <gtest/gtest.h>

#include <algorithm>

#include "Graphics/Camera.h"
#include "Graphics/MotionSprite.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "GraphicsTestUtil.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        GlTestContext::ClearFrame(kBlack);
    }
    void TearDown() override {
        SetDrawColor(kWhite);
        GlTestContext::ResetGraphics();
    }

    RC_TEXTURE* LoadSolid(const std::string& name, int width, int height, uint32_t rgba) {
        WritePng(folders_.Bundle(), name, SolidImage(width, height, rgba));
        return TextureManager::LoadImageTexture(name);
    }

    TempFolders folders_;
};

TEST_F(DrawingTest, QuadLandsWhereTheCameraPutsIt) {
    RC_TEXTURE* red = LoadSolid("red.png", 20, 20, kRed);
    ASSERT_NE(red, nullptr);
    Camera& field = GetFieldCamera();
    field.SetPosition({1000, 1000}, true);
    field.SetZoom(0.5f);  // two screen pixels per world unit
    field.ApplyProjection();
    red->Draw(1000, 990, kAnchorTopLeft);  // screen (160, 100) to (200, 140)
    const RgbaImage frame = GlTestContext::ReadFrame();
    field.SetZoom(1.0f);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 161, 101), kRed);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 198, 138), kRed);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 158, 120), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 201, 120), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 180, 98), kBlack);
}

// What lies wholly outside the camera's view is not queued; what reaches into it, even by an edge,
// is, and shows its part.
TEST_F(DrawingTest, QuadsOutsideTheViewAreDroppedAndPartlyVisibleOnesDrawn) {
    RC_TEXTURE* red = LoadSolid("red.png", 20, 20, kRed);
    ASSERT_NE(red, nullptr);
    Camera& field = GetFieldCamera();
    field.SetPosition({1000, 1000}, true);
    field.SetZoom(0.5f);  // the view shows world x 920 to 1080 and y 940 to 1060
    field.ApplyProjection();
    const struct {
        int x, y;
        int queued;
    } cases[] = {{1000, 990, 1}, {1081, 990, 0},  {1070, 990, 1},  {880, 990, 0},   {900, 990, 1},
                 {1000, 919, 0}, {1000, 1050, 1}, {1000, 1061, 0}, {5000, -5000, 0}};
    for (const auto& c : cases) {
        QuadBatch::Get().Discard();
        field.ApplyProjection();
        red->Draw(c.x, c.y, kAnchorTopLeft);
        EXPECT_EQ(QuadBatch::Get().PendingQuads(), c.queued) << c.x << "," << c.y;
    }
    // Nothing was drawn yet: the frame is still the black of the test's start.
    QuadBatch::Get().Discard();
    field.ApplyProjection();
    red->Draw(1070, 990, kAnchorTopLeft);  // screen (300, 100) to (340, 140): its left half shows
    const RgbaImage frame = GlTestContext::ReadFrame();
    field.SetZoom(1.0f);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 318, 120), kRed);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 298, 120), kBlack);
}

TEST_F(DrawingTest, AnchorModesAndMirroring) {
    RgbaImage halves = SolidImage(20, 10, kRed);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            std::copy_n(SolidImage(1, 1, kBlue).pixels.data(), 4, halves.Row(y) + x * 4);
    WritePng(folders_.Bundle(), "halves.png", halves);
    RC_TEXTURE* piece = TextureManager::LoadImageTexture("halves.png");
    ASSERT_NE(piece, nullptr);
    GetUICamera().ApplyProjection();
    piece->Draw(100, 100, kAnchorBottomCentre);  // covers (90, 90) to (110, 100)
    piece->Draw(200, 100, kAnchorCentre, true);  // covers (190, 95) to (210, 105), mirrored
    const RgbaImage frame = GlTestContext::ReadFrame();
    EXPECT_EQ(GlTestContext::PixelAt(frame, 92, 92), kRed);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 108, 98), kBlue);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 100, 101), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 192, 100), kBlue);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 208, 100), kRed);
}

TEST_F(DrawingTest, RotatedScaledPieceTurnsAboutItsCentre) {
    RC_TEXTURE* bar = LoadSolid("bar.png", 40, 10, kGreen);
    ASSERT_NE(bar, nullptr);
    GetUICamera().ApplyProjection();
    bar->DrawRotatedScaled(160, 120, 90, 2.0f, 1.0f, 0);  // 80 x 10 bar turned upright: x 155-165, y 80-160
    const RgbaImage frame = GlTestContext::ReadFrame();
    EXPECT_EQ(GlTestContext::PixelAt(frame, 160, 82), kGreen);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 160, 157), kGreen);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 160, 77), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 175, 120), kBlack);
}

TEST_F(DrawingTest, DrawAroundPivotTurnsAboutThePiecePivot) {
    RC_TEXTURE* bar = LoadSolid("bar.png", 40, 10, kGreen);
    ASSERT_NE(bar, nullptr);
    RC_TEXTURE pivoted = *bar;
    pivoted.SetPivot(0.0f, 5.0f);                          // the middle of the left edge
    pivoted.DrawAroundPivot(100, 100, 1.0f, 1.0f, 90.0f);  // hangs down from (100, 100): x 95-105, y 100-140
    const RgbaImage frame = GlTestContext::ReadFrame();
    EXPECT_EQ(GlTestContext::PixelAt(frame, 100, 102), kGreen);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 100, 138), kGreen);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 100, 97), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 120, 102), kBlack);
}

TEST_F(DrawingTest, DrawColourTintsAndScopedColourRestores) {
    RC_TEXTURE* white = LoadSolid("white.png", 10, 10, kWhite);
    ASSERT_NE(white, nullptr);
    GetUICamera().ApplyProjection();
    {
        ScopedDrawColor tint(MakeRgba(255, 0, 0, 255));
        white->Draw(10, 10);
        SetDrawColor(MakeRgba(0, 0, 255, 128));
        white->Draw(30, 10);
    }
    EXPECT_EQ(GetDrawColor(), kWhite);
    white->Draw(50, 10);
    const RgbaImage frame = GlTestContext::ReadFrame();
    EXPECT_EQ(GlTestContext::PixelAt(frame, 15, 15), kRed);
    const uint32_t halfBlue = GlTestContext::PixelAt(frame, 35, 15);
    EXPECT_NEAR(static_cast<int>((halfBlue >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(halfBlue & 0xFFFF, 0u);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 55, 15), kWhite);
}

TEST_F(DrawingTest, TranslucentDrawingReadsBackAndSavesOpaque) {
    GetUICamera().ApplyProjection();
    DrawSolidRect(10, 10, 20, 20, MakeRgba(255, 0, 0, 128));  // blending would leave alpha 191 here
    FlushQuadBatch();
    const RgbaImage frame = ReadFramebufferPixels(Camera::ScreenWidth(), Camera::ScreenHeight());
    ASSERT_FALSE(frame.Empty());
    const uint32_t mixed = GlTestContext::PixelAt(frame, 20, 20);
    EXPECT_EQ(mixed >> 24, 255u) << std::hex << mixed;
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 1) << "the colour is still the blend";
    EXPECT_EQ(mixed & 0xFFFF00u, 0u);

    // The screenshot writer saves what the read-back gives: no pixel of the PNG is see-through.
    const std::string png = folders_.Root() + "/shot.png";
    ASSERT_TRUE(SaveImagePng(frame, png));
    const RgbaImage saved = DecodeImage(ReadWholeFile(png), png);
    ASSERT_EQ(saved.pixels.size(), frame.pixels.size());
    for (size_t alpha = 3; alpha < saved.pixels.size(); alpha += 4) {
        ASSERT_EQ(saved.pixels[alpha], 255) << "pixel " << alpha / 4;
    }
}

TEST_F(DrawingTest, ScissorClipsToNestedPanels) {
    GetUICamera().ApplyProjection();
    PushClipRect({100, 50, 60, 60});
    PushClipRect({130, 80, 100, 100});  // intersection: (130, 80) to (160, 110)
    DrawSolidRect(0, 0, 320, 240, kGreen);
    PopClipRect();
    PopClipRect();
    DrawSolidRect(0, 200, 10, 10, kRed);  // after the pops nothing clips
    const RgbaImage frame = GlTestContext::ReadFrame();
    EXPECT_EQ(GlTestContext::PixelAt(frame, 131, 81), kGreen);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 159, 109), kGreen);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 129, 90), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 140, 111), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 105, 55), kBlack);
    EXPECT_EQ(GlTestContext::PixelAt(frame, 5, 205), kRed);
    EXPECT_EQ(ClipDepth(), 0);
}

TEST_F(DrawingTest, TextureChangesCostADrawCallOnlyWhereQuadsOverlap) {
    RC_TEXTURE* a = LoadSolid("a.png", 4, 4, kRed);
    RC_TEXTURE* b = LoadSolid("b.png", 4, 4, kBlue);
    ASSERT_TRUE(a && b);
    const struct {
        const char* pattern;
        int step;  // x distance of the quads; below 5 the 4-pixel quads touch or overlap
        int expectedCalls;
    } cases[] = {{"aaaaaaaaaa", 5, 1}, {"aaaaabbbbb", 5, 2}, {"ababab", 5, 2},  {"ababab", 2, 6},
                 {"ababab", 4, 6},     {"aabbaa", 3, 3},     {"abbbba", 20, 2}, {"", 5, 0}};
    for (const auto& c : cases) {
        BeginFrameDrawing();
        GlTestContext::ClearFrame();
        int x = 0;
        for (const char* p = c.pattern; *p; ++p, x += c.step) (*p == 'a' ? a : b)->Draw(x, 0);
        FlushQuadBatch();
        EXPECT_EQ(QuadBatch::Get().DrawCallCount(), c.expectedCalls) << c.pattern << " step " << c.step;
        // Where quads overlap the one queued later is on top.
        const RgbaImage frame = GlTestContext::ReadFrame();
        x = 0;
        for (const char* p = c.pattern; *p; ++p, x += c.step) {
            EXPECT_EQ(GlTestContext::PixelAt(frame, x + std::min(3, c.step - 1), 2), *p == 'a' ? kRed : kBlue)
                << c.pattern << " step " << c.step << " at " << x;
        }
    }
}

// A quad that lies in a gap between the quads of another texture's run is over none of them, so it
// joins the earlier run of its own texture; a run larger than the batch tests quad by quad counts
// its whole box, and the quad then starts a run of its own. Either way the frame is the same.
TEST_F(DrawingTest, AQuadInAGapBetweenAnotherTexturesQuadsJoinsItsOwnRun) {
    RC_TEXTURE* a = LoadSolid("a.png", 4, 4, kRed);
    RC_TEXTURE* b = LoadSolid("b.png", 4, 4, kBlue);
    ASSERT_TRUE(a && b);
    const int tested = static_cast<int>(QuadBatch::kQuadTestedRunSize);
    const struct {
        int blueQuads;  // spread over x 0 to 40, a gap at 20 left free
        int expectedCalls;
    } cases[] = {{2, 2}, {tested, 2}, {tested + 1, 3}};
    for (const auto& c : cases) {
        BeginFrameDrawing();
        GlTestContext::ClearFrame();
        a->Draw(100, 0);
        for (int quad = 0; quad < c.blueQuads; ++quad) b->Draw(quad % 2 == 0 ? 0 : 40, 0);
        a->Draw(20, 0);
        FlushQuadBatch();
        EXPECT_EQ(QuadBatch::Get().DrawCallCount(), c.expectedCalls) << c.blueQuads;
        const RgbaImage frame = GlTestContext::ReadFrame();
        EXPECT_EQ(GlTestContext::PixelAt(frame, 2, 2), kBlue) << c.blueQuads;
        EXPECT_EQ(GlTestContext::PixelAt(frame, 22, 2), kRed) << c.blueQuads;
        EXPECT_EQ(GlTestContext::PixelAt(frame, 42, 2), kBlue) << c.blueQuads;
        EXPECT_EQ(GlTestContext::PixelAt(frame, 102, 2), kRed) << c.blueQuads;
    }
}

TEST_F(DrawingTest, ReleasedTextureQueuesNothingAndReloads) {
    RC_TEXTURE* red = LoadSolid("red.png", 8, 8, kRed);
    ASSERT_NE(red, nullptr);
    TextureManager::ReleaseTexture("red.png");
    EXPECT_EQ(red->GetGlId(), -1);
    GetUICamera().ApplyProjection();
    red->Draw(0, 0);
    EXPECT_EQ(QuadBatch::Get().PendingQuads(), 0);
    EXPECT_EQ(TextureManager::LoadImageTexture("red.png"), red);
    EXPECT_GT(red->GetGlId(), 0);
    red->Draw(0, 0);
    const RgbaImage frame = GlTestContext::ReadFrame();
    EXPECT_EQ(GlTestContext::PixelAt(frame, 4, 4), kRed);
}

// A tap hits a sprite's frame where a pixel of it is drawn: the hit test agrees with the picture
// for plain, scaled, turned and mirrored pieces, with the whole frame mirrored or not, and the
// transparent part of a piece inside the frame's box is no hit.
TEST_F(DrawingTest, AMotionFrameIsHitWhereItsPixelsAreDrawn) {
    RgbaImage half = SolidImage(24, 16, kRed);
    for (int y = 0; y < 16; ++y) std::fill_n(half.Row(y) + 12 * 4, 12 * 4, uint8_t{0});  // right half clear
    WritePng(folders_.Bundle(), "half.png", half);
    const RC_TEXTURE* piece = TextureManager::LoadImageTexture("half.png");
    ASSERT_NE(piece, nullptr);
    MotionFrame shown;
    shown.pieces = {{*piece, -60, -50},
                    {*piece, -10, -60, 2.0f, 1.5f},
                    {*piece, -50, 0, 1.0f, 1.0f, 90.0f},
                    {*piece, 20, 10, 1.0f, 1.0f, 0.0f, true},
                    {*piece, 10, 40, 1.5f, 1.0f, 30.0f, true}};
    constexpr int kFootX = 160, kFootY = 120;
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
        GlTestContext::ClearFrame(kBlack);
        GetUICamera().ApplyProjection();
        DrawMotionFrame(shown, kFootX, kFootY, 1.0f, mirrored);
        FlushQuadBatch();
        const RgbaImage frame = GlTestContext::ReadFrame();
        int drawn = 0, disagree = 0;
        for (int y = 40; y < 200; ++y) {
            for (int x = 60; x < 260; ++x) {
                const bool red = GlTestContext::PixelAt(frame, x, y) != kBlack;
                const bool hit =
                    MotionFrameCovers(shown, x + 0.5f - kFootX, y + 0.5f - kFootY, 1.0f, mirrored);
                drawn += red ? 1 : 0;
                disagree += red != hit ? 1 : 0;
            }
        }
        ASSERT_GT(drawn, 1000);
        // Only pixels on an edge may fall either way.
        EXPECT_LT(disagree, drawn / 20) << drawn << " drawn";
        // The clear half of the plain piece lies inside the frame's box but shows nothing.
        const float clearX = mirrored ? 60.0f - 18.0f : -60.0f + 18.0f;
        EXPECT_FALSE(MotionFrameCovers(shown, clearX, -42.0f, 1.0f, mirrored));
        EXPECT_TRUE(
            MotionFrameCovers(shown, mirrored ? 60.0f - 6.0f : -60.0f + 6.0f, -42.0f, 1.0f, mirrored));
    }
}

// A piece of a motion frame is queued exactly when its own quad, turned, scaled and mirrored as it
// is drawn, reaches the view: the frame's drawing skips pieces far off the screen before working out
// their corners, and must never skip one whose corner shows. Each case sits a pixel or less either
// side of an edge; the pushed scale of a growing popup moves a piece queued off the screen into it.
TEST_F(DrawingTest, AMotionFramePieceIsQueuedExactlyWhenItsQuadReachesTheView) {
    const RC_TEXTURE* red = LoadSolid("red.png", 20, 20, kRed);
    ASSERT_NE(red, nullptr);
    const struct {
        const char* what;
        FramePiece piece;
        int footX, footY;
        float frameScale;
        bool mirrored;
        float pushedScale;  // about the view's top-left corner
        int queued;
    } cases[] = {
        // Turned by 45 degrees, the corner reaches 14.14 px from the centre, past the 10 px of its side.
        {"turned, corner in", {*red, -10, -10, 1.0f, 1.0f, 45.0f}, -14, 120, 1.0f, false, 1.0f, 1},
        {"turned, corner out", {*red, -10, -10, 1.0f, 1.0f, 45.0f}, -15, 120, 1.0f, false, 1.0f, 0},
        {"turned, below", {*red, -10, -10, 1.0f, 1.0f, 45.0f}, 160, 254, 1.0f, false, 1.0f, 1},
        {"turned, past the bottom", {*red, -10, -10, 1.0f, 1.0f, 45.0f}, 160, 255, 1.0f, false, 1.0f, 0},
        {"stretched, edge in", {*red, -30, -10, 3.0f, 1.0f}, 349, 120, 1.0f, false, 1.0f, 1},
        {"stretched, edge out", {*red, -30, -10, 3.0f, 1.0f}, 351, 120, 1.0f, false, 1.0f, 0},
        {"frame doubled, edge in", {*red, -10, -10}, -19, 120, 2.0f, false, 1.0f, 1},
        {"frame doubled, edge out", {*red, -10, -10}, -21, 120, 2.0f, false, 1.0f, 0},
        // A piece right of the foot lands left of it when the frame is mirrored.
        {"right of the foot", {*red, 0, -10}, -5, 120, 1.0f, false, 1.0f, 1},
        {"mirrored left of the foot", {*red, 0, -10}, -5, 120, 1.0f, true, 1.0f, 0},
        {"right of the foot, past the edge", {*red, 0, -10}, 325, 120, 1.0f, false, 1.0f, 0},
        {"mirrored back into the view", {*red, 0, -10}, 325, 120, 1.0f, true, 1.0f, 1},
        {"halved into the view", {*red, -10, -10}, 600, 120, 1.0f, false, 0.5f, 1},
        {"halved, still right of it", {*red, -10, -10}, 700, 120, 1.0f, false, 0.5f, 0},
        {"halved, bottom edge in", {*red, -10, -10}, 160, 470, 1.0f, false, 0.5f, 1},
        {"halved, past the bottom", {*red, -10, -10}, 160, 500, 1.0f, false, 0.5f, 0},
    };
    QuadBatch& batch = QuadBatch::Get();
    for (const auto& c : cases) {
        batch.Discard();
        batch.SetVisibleBox(0.0f, 0.0f, 320.0f, 240.0f);
        MotionFrame shown;
        shown.pieces = {c.piece};
        batch.PushScale(0.0f, 0.0f, c.pushedScale);
        DrawMotionFrame(shown, c.footX, c.footY, c.frameScale, c.mirrored);
        batch.PopScale();
        EXPECT_EQ(batch.PendingQuads(), c.queued) << c.what;
    }
    batch.Discard();
}

}  // namespace
