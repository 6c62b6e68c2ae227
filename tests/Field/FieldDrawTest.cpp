// The town field's frame: how its objects are blended over the ground.
#include <gtest/gtest.h>

#include <filesystem>

#include "App/ResourceFolders.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kVeil = 1;  // 1 x 1, a picture of white at half alpha

class FieldDrawTest : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        REQUIRE_GL_CONTEXT();
        // The sky, rocks and grass draw whenever their pictures are loaded: an earlier test's
        // would lie under the veil.
        GlTestContext::ResetGraphics();
        ResourceFolders::Get().SetCaches(folders_.Caches());
        RgbaImage veil = PartlyOpaqueImage(40, 40, 0);
        for (size_t alpha = 3; alpha < veil.pixels.size(); alpha += 4) veil.pixels[alpha] = 128;
        WriteBundlePng(folders_.Caches(), "field/veil.png", veil);
        ASSERT_NE(TextureManager::LoadImageTexture("field\\veil.png"), nullptr);
        AddClass(kVeil, 1, 1, 0, "field\\veil");
    }
    void TearDown() override {
        FieldSceneTest::TearDown();
        ResourceFolders::Get().SetCaches("");
        GlTestContext::ResetGraphics();
    }

    TempFolders folders_;
};

// The objects are drawn with source factor one: white at half alpha over black stays white. The
// batch used to set its own factors at every flush, so the field's choice never took effect.
TEST_F(FieldDrawTest, ObjectsBlendWithSourceFactorOneAndTheBalloonsAfterThemAsUsual) {
    const RanchOnTileObjectInstance* veil = Place(kVeil, {10, 10});
    ASSERT_NE(veil, nullptr);
    const UIPoint base = veil->GetBasePoint();
    GlTestContext::ClearFrame();
    Camera& camera = GetFieldCamera();
    camera.SetPosition({base.x, base.y}, true);  // the base point lands on screen (160, 120)
    Field().OnDraw({0, 0});
    const RgbaImage frame = GlTestContext::ReadFrame();
    camera.SetPosition({0, 0}, true);
    const uint32_t pixel = GlTestContext::PixelAt(frame, 160, 110);
    EXPECT_EQ(pixel & 0xFFFFFFu, 0xFFFFFFu) << std::hex << pixel;

    // What is drawn after the field's frame blends by source alpha again.
    Camera& ui = GetUICamera();
    ui.SetPosition({160, 120}, true);  // screen and UI points coincide
    ui.ApplyProjection();
    TextureManager::GetTexture("field\\veil.png")->Draw(20, 20);
    FlushQuadBatch();
    const uint32_t after = GlTestContext::PixelAt(GlTestContext::ReadFrame(), 30, 30);
    EXPECT_NEAR(static_cast<int>(after & 0xFF), 128, 2) << std::hex << after;
}

}  // namespace
