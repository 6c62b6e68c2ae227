/*
 * Keeps one offscreen GL context for the whole test program and draws, reads back and saves frames
 * with it. Ensure must have succeeded before a frame is cleared or read, since those functions use
 * the context without checking it. Both drawing functions clear the frame, draw, and end in
 * SaveShot, which reads the pixels and writes the PNG.
 */
#include "support/GlTestContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "App/AppConfig.h"
#include "App/ScreenMetrics.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/SystemFontText.h"
#include "UI/AnimationLibrary.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "support/ShotScreens.h"
#include "support/TempFolders.h"

namespace {

// Once tried is set, creation is not attempted again: after a failure context stays null, and each
// later Ensure returns false with the first error kept.
struct ContextState {
    bool tried = false;
    std::unique_ptr<OffscreenGlContext> context;
    std::string error;
};

ContextState& State() {
    static ContextState state;
    return state;
}

}  // namespace

bool GlTestContext::Ensure(int width, int height) {
    ContextState& state = State();
    if (!state.tried) {
        state.tried = true;
        auto context = std::make_unique<OffscreenGlContext>();
        if (context->Create(width, height)) {
            state.context = std::move(context);
        } else {
            state.error = context->Error();
        }
    }
    if (state.context == nullptr) return false;
    if ((state.context->Width() != width || state.context->Height() != height) &&
        !state.context->Resize(width, height)) {
        state.error = state.context->Error();
        return false;
    }
    // Also at the size the context has already: a test run before may have set another screen
    // size or moved the cameras, and the next test must not draw with its leftovers.
    InitGraphics(width, height);
    return true;
}

const std::string& GlTestContext::Error() { return State().error; }

void GlTestContext::ClearFrame(uint32_t rgba) {
    InitGraphics(State().context->Width(), State().context->Height());
    BeginFrameDrawing();
    // Red is the low byte: 0xFF000080 gives red 128/255, green and blue 0, and alpha 1.
    glClearColor((rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                 ((rgba >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GetUICamera().ApplyProjection();
}

RgbaImage GlTestContext::ReadFrame() { return State().context->ReadPixels(); }

uint32_t GlTestContext::PixelAt(const RgbaImage& frame, int x, int y) {
    const uint8_t* pixel = frame.Row(y) + static_cast<size_t>(x) * 4;
    // Bytes 1, 2, 3, 255 give 0xFF030201. Alpha is cast to unsigned first, because 255 shifted by
    // 24 does not fit a signed int.
    return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16) | (static_cast<uint32_t>(pixel[3]) << 24);
}

void GlTestContext::ResetGraphics() { ReleaseAllGraphics(); }

void GlTestContext::PrepareScreen(int width, int height) {
    EXPECT_TRUE(AppConfig::Get().LoadFromBundle());
    SetScreenSize(width, height);
    Camera::SetScreenSize(width, height);
    // A 960 by 640 screen puts the camera at 480, 320, its centre.
    GetUICamera().SetPosition({width / 2, height / 2}, true);
    AnimationLibrary::Get().Load();
    PreloadStartupImages();
}

void GlTestContext::ReleaseScreen() {
    // The scenes go before the graphics, so none is left holding a released picture.
    SceneManager::Get().Shutdown();
    AnimationLibrary::Get().Clear();
    ResetGraphics();
    SystemFontText::Clear();
}

bool GlRequiredByEnvironment() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    const std::string_view value(ci);
    // The comparison is exact, so "False" or "no" still makes GL required, while an empty value
    // does not.
    return !value.empty() && value != "false" && value != "0";
}

RgbaImage GlTestContext::DrawSceneStack(const std::string& shotName, uint32_t rgba) {
    ClearFrame(rgba);
    SceneManager::Get().DrawStack();
    return SaveShot(shotName, SceneManager::Get().GetSceneNameFromTop(0));
}

RgbaImage GlTestContext::DrawWidgetTree(UIElement& root, const std::string& shotName, uint32_t rgba,
                                        const std::string& screen) {
    ClearFrame(rgba);
    root.Draw({0, 0});
    // A scene drawn on its own (one that nothing opens yet) is still that screen's shot.
    const auto* scene = dynamic_cast<const Scene*>(&root);
    // A screen name passed in wins over the scene's own; a plain widget without one is filed under
    // the empty name.
    if (!screen.empty() || scene == nullptr) return SaveShot(shotName, screen);
    return SaveShot(shotName, scene->GetName());
}

RgbaImage GlTestContext::SaveShot(const std::string& shotName, const std::string& screen) {
    // Quads still waiting in the batch must be drawn before the pixels are read, or the shot would
    // lack them.
    QuadBatch::Get().Flush();
    RgbaImage frame = ReadFrame();
    const std::filesystem::path folder = std::filesystem::path(BuildPath("test-shots"));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (shotName + ".png")).string();
    // A failed save marks the test as failed but does not stop it, and the caller still gets the
    // frame.
    EXPECT_TRUE(SaveImagePng(frame, path)) << shotName;
    WriteShotScreen(path, screen);
    return frame;
}
