// The shell and the quad batch together: what the scenes queue in a frame is drawn before the
// frame is presented or saved, and the frame's draw calls are counted.
#include <gtest/gtest.h>

#include "App/AppShell.h"
#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/FileUtil.h"
#include "App/FrameLoop.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RgbaImage.h"
#include "support/TempFolders.h"

namespace {

TEST(ShellDrawing, QueuedQuadsReachTheScreenshot) {
    TempFolders folders;
    const std::string png = folders.Root() + "/frame.png";
    EngineHooks::Get().Reset();
    EngineHooks::Get().drawScenes = [] {
        GetUICamera().ApplyProjection();
        DrawSolidRect(100, 50, 40, 30, MakeRgba(255, 0, 0, 255));
        DrawSolidRect(0, 0, 10, 10, MakeRgba(0, 0, 255, 255));
    };
    {
        AppShell shell;
        AppShell::Settings settings;
        settings.headless = true;
        settings.fixedStep = true;
        settings.frameLimit = 3;
        settings.screenshotPath = png;
        ASSERT_TRUE(shell.Open(settings));
        FrameLoop::Main().Start(GetTimeMs());  // the engine's start-up does this; no engine runs here
        EXPECT_EQ(shell.Run(), 0);
        EXPECT_EQ(QuadBatch::Get().LastFrameDrawCallCount(), 1);  // both rectangles share one texture
    }
    EngineHooks::Get().Reset();

    FileDataPtr file = LoadFileAtPath(png);
    ASSERT_NE(file, nullptr);
    const RgbaImage frame = DecodeImage(file->view(), "frame.png");
    ASSERT_EQ(frame.width, Camera::ScreenWidth());
    auto pixel = [&frame](int x, int y) {
        const uint8_t* p = frame.Row(y) + x * 4;
        return MakeRgba(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(pixel(120, 60), MakeRgba(255, 0, 0, 255));
    EXPECT_EQ(pixel(5, 5), MakeRgba(0, 0, 255, 255));
    EXPECT_EQ(pixel(99, 60), MakeRgba(0, 0, 0, 255));
}

}  // namespace
