/*
 * Drives a sprite through an opened scene in small clock steps and checks its frame, its
 * visibility and the motion ends it reports. SetUp installs a build callback that creates the
 * sprite box when the scene opens, so a test picks loop_ first, then calls Open, then moves time
 * with Run. The recording scene counts the ends, while box_ lets a test reach the sprite directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"
#include "UITestSupport.h"
#include "support/GlTestContext.h"

namespace {
// The sample bundle's "dragon" set: walk_00 has 4 frames, stand_00 one.
class SpriteTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        REQUIRE_GL_CONTEXT();
        for (const char* file :
             {"dragon_00_000.png", "dragon_00_000.xml", "dragon_01_000.png", "dragon_01_000.xml"}) {
            std::filesystem::copy_file(SourceAssetsFolder() + "/" + file, folders_.Bundle() + "/" + file);
        }
        RegisterRecordingScene("Field");
        SceneManager::Get().Init();
        Recording("Field")->build = [this](RecordingScene& s) {
            auto box = std::make_unique<UISpriteBox>("ani_dragon");
            // The scene takes ownership below; this pointer only borrows the box, so sprite() must
            // not be called before Open.
            box_ = box.get();
            box->GetSprite().SetSpriteSet("dragon");
            box->GetSprite().SetMotion("walk_00");
            box->GetSprite().SetLoop(loop_);
            s.AddChild(std::move(box));
        };
    }
    void TearDown() override {
        SceneManager::Get().Shutdown();
        GlTestContext::ResetGraphics();
        UITest::TearDown();
    }
    void Open() {
        SceneManager::Get().OpenScene("Field");
        Frame();
    }
    void Run(int64_t ms) {
        // Time moves in whole steps, so a span is rounded up: Run(200) makes 13 steps, 208 ms.
        for (int64_t t = 0; t < ms; t += 16) {
            AdvanceMs(16);
            SceneManager::Get().Update();
        }
    }
    Sprite& sprite() { return box_->GetSprite(); }

    UISpriteBox* box_ = nullptr;
    bool loop_ = true;
};
}  // namespace

TEST_F(SpriteTest, OneShotMotionHidesStopsAndReportsItsEndOnce) {
    loop_ = false;
    Open();
    ASSERT_EQ(sprite().GetCurrentMotion().name, "walk_00");
    ASSERT_EQ(sprite().GetCurrentMotion().frameCount, 4);
    Run(160);
    EXPECT_NEAR(sprite().GetFrame(), 160 * 12 / 1000.0f, 0.2f);
    EXPECT_EQ(Recording("Field")->animationEnds, 0);
    // 160 + 208 = 368 ms, past the 333 ms that the 4 frames last, so the end falls within this
    // run.
    Run(200);
    EXPECT_EQ(Recording("Field")->animationEnds, 1);
    EXPECT_TRUE(sprite().IsStopped());
    EXPECT_FALSE(sprite().IsRender());
    Run(500);
    EXPECT_EQ(Recording("Field")->animationEnds, 1);

    sprite().SetMotion("walk_00");
    EXPECT_FALSE(sprite().IsStopped()) << "a new motion clears the stop";
    EXPECT_FALSE(sprite().IsRender()) << "and keeps the visibility";
    box_->Load();
    EXPECT_TRUE(sprite().IsRender()) << "loading shows the sprite again";
}

TEST_F(SpriteTest, LoopingMotionRestartsAndReportsEveryEnd) {
    Open();
    // 57 steps make 912 ms: ends fall near 333 and 667 ms, and the third is not due until 1000.
    Run(900);
    EXPECT_EQ(Recording("Field")->animationEnds, 2) << "4 frames at 12 a second end every 333 ms";
    EXPECT_TRUE(sprite().IsRender());
    EXPECT_LT(sprite().GetFrame(), 4.0f);
}

TEST_F(SpriteTest, PausedClocksAndUnknownMotions) {
    Open();
    Run(80);
    sprite().SetPaused(true);
    const float held = sprite().GetFrame();
    // Counted by mistake, these 25 steps would move the sprite 4.8 frames, far beyond the
    // tolerance used after resuming.
    Run(400);
    EXPECT_EQ(sprite().GetFrame(), held);
    sprite().SetPaused(false);
    Run(16);
    EXPECT_NEAR(sprite().GetFrame(), held + 16 * 12 / 1000.0f, 0.2f) << "paused time is not counted";

    sprite().SetMotion("fly_99");
    EXPECT_EQ(sprite().GetCurrentMotion().name, "");
    Run(1000);
    EXPECT_EQ(Recording("Field")->animationEnds, 0);
}
