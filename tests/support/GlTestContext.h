#pragma once
// A headless OpenGL ES 1.1 context for tests (SDL offscreen driver, hidden window, Mesa llvmpipe),
// drawing into an offscreen framebuffer object of the asked size so pixels read back are exact.
// One context lives for the whole test program; each test clears what it loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Graphics/RgbaImage.h"

class UIElement;

class GlTestContext {
public:
    // Creates the context on first use; a later call asking another size resizes its framebuffer.
    // Every call sets the screen size and cameras to the framebuffer's, as the graphics set-up does.
    // False (with a reason in Error()) when GL is unavailable.
    static bool Ensure(int width = 320, int height = 240);
    static const std::string& Error();

    // Clears the framebuffer to the colour (R in the low byte), starts a frame and applies the UI
    // camera (centred on the screen, zoom 1: drawing coordinates are screen pixels).
    static void ClearFrame(uint32_t rgba = 0xFF000000u);
    // Reads the whole framebuffer back, rows top to bottom (GL reads bottom-up; this flips).
    static RgbaImage ReadFrame();
    // One pixel of a frame, as 0xAABBGGRR (R in the low byte).
    static uint32_t PixelAt(const RgbaImage& frame, int x, int y);
    // Clears the frame to the colour, draws the scene stack, reads the frame back and saves it as
    // build/test-shots/<shotName>.png (a failed save fails the test).
    static RgbaImage DrawSceneStack(const std::string& shotName, uint32_t rgba = 0xFF000000u);
    // The same for one widget tree that is not on the stack (a scene no screen opens yet), filed
    // under `screen`, or under the root's name when the root is a scene.
    static RgbaImage DrawWidgetTree(UIElement& root, const std::string& shotName, uint32_t rgba = 0xFF000000u,
                                    const std::string& screen = {});
    // Drops every texture, font and sprite the graphics singletons hold.
    static void ResetGraphics();
    // After REQUIRE_GL_CONTEXT(width, height): the screen a screen test draws on, as start-up has
    // it: the bundle's settings (the font), the screen size and cameras, the animations and the
    // stock pictures.
    static void PrepareScreen(int width, int height);
    // Drops what the screen and the scenes drawn on it loaded: the scenes, the animations, the
    // graphics and the system-font text cache.
    static void ReleaseScreen();

private:
    // Saves the frame and files it under the screen it shows (none for an empty name).
    static RgbaImage SaveShot(const std::string& shotName, const std::string& screen);
};

// Whether a test that needs GL fails rather than skips without it: in CI (CI set and not "false"
// or "0"), where a missing context would otherwise turn every drawing test into a silent pass.
bool GlRequiredByEnvironment();

// GTest helper: the context (of the size given, if any) or the test ends, failed in CI and skipped
// with the context's error on a developer's machine without GL.
#define REQUIRE_GL_CONTEXT(...)                                              \
    do {                                                                     \
        if (!GlTestContext::Ensure(__VA_ARGS__)) {                           \
            if (GlRequiredByEnvironment()) FAIL() << GlTestContext::Error(); \
            GTEST_SKIP() << GlTestContext::Error();                          \
        }                                                                    \
    } while (0)

// A screen test's fixture over a scene fixture. The context exists and the graphics start empty
// before the base sets up (sprites an earlier test asked for without pictures are remembered as
// missing), so what the base opens, a town field's tiles and dragons included, loads its pictures;
// the screen of the size given is prepared after it. The base tears down first, then the screen
// and the graphics are released, so no scene outlives the pictures it holds.
template <class Base, int Width = 960, int Height = 640>
class OnScreenTest : public Base {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT(Width, Height);
        GlTestContext::ResetGraphics();
        baseSetUp = true;
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        GlTestContext::PrepareScreen(Width, Height);
    }

    void TearDown() override {
        if (!baseSetUp) return;
        Base::TearDown();
        GlTestContext::ReleaseScreen();
    }

private:
    bool baseSetUp = false;
};
