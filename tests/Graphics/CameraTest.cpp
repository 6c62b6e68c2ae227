/*
 * Checks the camera's arithmetic without drawing anything: screen and world conversion, zoom
 * limits, bounds, immediate and eased pans, and the saved view, plus the offsets ApplyAnchor gives
 * a rectangle. Zoom is world units per screen pixel, so a larger zoom shows more world and leaves
 * the centre less room inside the bounds. The fixture fixes the screen size, and each test or
 * table case builds its own Camera, so positions and easing do not carry over.
 */
#include <gtest/gtest.h>

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    // The size is set on the class, not on one camera, and the expected numbers below rest on its
    // half, (480, 320).
    void SetUp() override { Camera::SetScreenSize(960, 640); }
};

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
    struct Case {
        IntPoint centre;
        float zoom;
        IntPoint screen;
        IntPoint world;
    };
    // World is centre + zoom x (screen - half size): in the last row -200 + 1.5 x (100 - 480) =
    // -770. The products are whole numbers, so truncation loses nothing and the way back is exact.
    const Case cases[] = {
        {{480, 320}, 1.0f, {0, 0}, {0, 0}},           {{480, 320}, 1.0f, {959, 639}, {959, 639}},
        {{1000, 500}, 0.5f, {480, 320}, {1000, 500}}, {{1000, 500}, 0.5f, {0, 0}, {760, 340}},
        {{-200, 300}, 1.5f, {100, 600}, {-770, 720}},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.SetZoom(c.zoom);
        camera.SetPosition(c.centre, true);
        const IntPoint world = camera.ScreenToWorld(c.screen);
        EXPECT_EQ(world, c.world) << c.screen.x << "," << c.screen.y << " zoom " << c.zoom;
        const FloatPoint back = camera.WorldToScreen(world);
        EXPECT_FLOAT_EQ(back.x, static_cast<float>(c.screen.x));
        EXPECT_FLOAT_EQ(back.y, static_cast<float>(c.screen.y));
    }
}

TEST_F(CameraTest, ScreenToWorldTruncatesTowardZero) {
    Camera camera;
    camera.SetZoom(0.3f);
    // 0.3 x (1 - 480) = -143.7 -> -143; 0.3 x (321 - 320) = 0.3 -> 0
    EXPECT_EQ(camera.ScreenToWorld({1, 321}), (IntPoint{-143, 0}));
}

TEST_F(CameraTest, ZoomIsClampedToLimits) {
    const struct {
        float asked;
        float expected;
    } cases[] = {{0.01f, 0.12f}, {0.12f, 0.12f}, {1.0f, 1.0f}, {1.9f, 1.9f}, {5.0f, 1.9f}};
    for (const auto& c : cases) {
        Camera camera;
        camera.SetZoom(c.asked);
        EXPECT_FLOAT_EQ(camera.GetZoom(), c.expected) << c.asked;
    }
    Camera camera;
    camera.SetZoom(1.0f);
    // NaN fails every comparison, so a plain min/max clamp could let it through; the previous zoom
    // must survive.
    camera.SetZoom(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
}

TEST_F(CameraTest, SetPositionKeepsViewInsideBounds) {
    Camera camera;
    camera.SetBounds({0, 0, 2000, 1000});
    EXPECT_TRUE(camera.SetPosition({1000, 500}, true));
    EXPECT_EQ(camera.GetPosition(), (IntPoint{1000, 500}));
    // The view is 960 x 640 at zoom 1: the centre can go from (480, 320) to (1520, 680).
    EXPECT_FALSE(camera.SetPosition({100, 900}, true));
    // False does not mean that nothing moved: x was raised from 100 to 480 and y lowered from 900
    // to 680.
    EXPECT_EQ(camera.GetPosition(), (IntPoint{480, 680}));
    // At zoom 1.9 the view (1824 x 1216) is taller than the bounds: the centre stays.
    camera.SetPosition({1000, 500}, true);
    camera.SetZoom(1.9f);
    // The width still fits, with x free from 912 to 1088, yet x is not moved to 912 either: one
    // axis that does not fit refuses the whole move.
    EXPECT_FALSE(camera.SetPosition({900, 400}, true));
    EXPECT_EQ(camera.GetPosition(), (IntPoint{1000, 500}));
}

TEST_F(CameraTest, ZoomRecentresInsideBounds) {
    Camera camera;
    camera.SetBounds({0, 0, 3000, 3000});
    // This is the top-left limit for the centre at zoom 1, so any zooming out pushes the view past
    // the edge.
    camera.SetPosition({480, 320}, true);
    camera.SetZoom(1.5f);  // view 1440 x 960: the centre must move to (720, 480)
    EXPECT_EQ(camera.GetPosition(), (IntPoint{720, 480}));
}

TEST_F(CameraTest, ImmediatePanMovesByZoomTimesDelta) {
    Camera camera;
    camera.SetZoom(0.5f);
    camera.SetPosition({100, 100}, true);
    const FloatPoint moved = camera.Pan({15.0f, -7.0f}, 0, 0.0f);
    EXPECT_EQ(camera.GetPosition(), (IntPoint{107, 97}));  // 7.5 -> 7, -3.5 -> -3
    EXPECT_FLOAT_EQ(moved.x, 7.0f);
    EXPECT_FLOAT_EQ(moved.y, -3.0f);

    // With a count of 0 the last argument is added to the zoom: 0.5 + 0.25.
    const FloatPoint none = camera.Pan({0.0f, 0.0f}, 0, 0.25f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 0.75f);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
}

TEST_F(CameraTest, ImmediatePanReportsOnlyTheDistanceAllowedByBounds) {
    Camera camera;
    camera.SetBounds({0, 0, 1000, 1000});
    camera.SetPosition({500, 500}, true);
    const FloatPoint moved = camera.Pan({100.0f, 0.0f}, 0, 0.0f);
    EXPECT_FLOAT_EQ(moved.x, 20.0f);  // the centre may not pass 520
    EXPECT_EQ(camera.GetPosition().x, 520);
}

TEST_F(CameraTest, EasedPanReachesTargetAfterCountUpdates) {
    Camera camera;
    camera.SetPosition({0, 0}, true);
    // With a count above 0 the last argument is the zoom to reach, not an amount to add: 1.0 ends
    // at 1.5.
    const FloatPoint step = camera.Pan({100.0f, -50.0f}, 4, 1.5f);
    EXPECT_FLOAT_EQ(step.x, 25.0f);
    EXPECT_FLOAT_EQ(step.y, -12.5f);
    camera.Update();
    EXPECT_EQ(camera.GetPosition(), (IntPoint{25, -12}));
    // The half units must be carried between updates; adding the truncated -12 four times would
    // end at -48.
    for (int i = 0; i < 3; ++i) camera.Update();
    EXPECT_EQ(camera.GetPosition(), (IntPoint{100, -50}));
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.5f);
    EXPECT_FALSE(camera.IsEasing());
    camera.Update();
    EXPECT_EQ(camera.GetPosition(), (IntPoint{100, -50}));
}

TEST_F(CameraTest, SetPositionWithEndFlagStopsEasedMove) {
    Camera camera;
    camera.Pan({300.0f, 300.0f}, 10, 0.0f);
    camera.Update();
    // Without the end flag's effect the next Update would carry on the pan, 30 units a step.
    camera.SetPosition({5, 5}, true);
    camera.Update();
    EXPECT_EQ(camera.GetPosition(), (IntPoint{5, 5}));
    EXPECT_FLOAT_EQ(camera.GetZoom(), 1.0f);
}

TEST_F(CameraTest, SaveViewRemembersCentreAndZoom) {
    Camera camera;
    EXPECT_EQ(camera.GetSavedView().x, 0);
    camera.SetPosition({321, 123}, true);
    camera.SetZoom(0.5f);
    camera.SaveView();
    EXPECT_EQ(camera.GetSavedView().x, 321);
    EXPECT_EQ(camera.GetSavedView().y, 123);
    EXPECT_FLOAT_EQ(camera.GetSavedView().zoom, 0.5f);
}

TEST(ApplyAnchorTest, PlacesRectangleByMode) {
    // The odd width shows the halving rounds down: 17 / 2 = 8 gives x 92, while y loses 10 in mode
    // 1 and the full 20 in modes 2 and 3.
    const struct {
        int mode;
        IntPoint expected;
    } cases[] = {{0, {100, 50}}, {1, {92, 40}}, {2, {92, 30}}, {3, {100, 30}}};
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyAnchor({100, 50}, {17, 20}, c.mode), c.expected) << c.mode;
    }
}

}  // namespace
