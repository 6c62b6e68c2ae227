/*
 * Keeps a view as a centre and a zoom, and derives the GL projection and the screen and world
 * conversions from them. Position changes pass through SetPosition, which applies the bounds; zoom
 * changes pass through SetZoom, which applies the limits and then re-centres. Pan either moves at
 * once or stores a target, which Update approaches by one step per call until the countdown
 * reaches zero.
 */
#include "Graphics/Camera.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "App/ScreenMetrics.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"

// The screen size has one home, the shell's screen metrics; cameras read it from there.
void Camera::SetScreenSize(int width, int height) { ::SetScreenSize(width, height); }
int Camera::ScreenWidth() { return ::ScreenWidth(); }
int Camera::ScreenHeight() { return ::ScreenHeight(); }

bool Camera::FitAxis(int& centre, int halfExtent, int low, int high) {
    // This test also keeps the clamp's lower end from passing its upper one. With low 0, high 1000
    // and half extent 300, a centre of 100 becomes 300; with high 500 it is left alone.
    if (high - low < 2 * halfExtent) {
        return false;
    }
    centre = std::clamp(centre, low + halfExtent, high - halfExtent);
    return true;
}

bool Camera::SetPosition(IntPoint point, bool endEase) {
    if (endEase) {
        easeRemaining_ = 0;
    }
    // Bounds whose left equals their right count as unset, whatever top and bottom hold.
    if (!bounds_.IsSet()) {
        x_ = point.x;
        y_ = point.y;
        return true;
    }
    // Rounded up, so that a half view of 240.25 counts as 241 and no fraction of it crosses the
    // bounds.
    const int halfWidth = static_cast<int>(std::ceil(zoom_ * ScreenWidth() * 0.5f));
    const int halfHeight = static_cast<int>(std::ceil(zoom_ * ScreenHeight() * 0.5f));
    int x = point.x;
    int y = point.y;
    // Works on copies: if either axis cannot fit, neither coordinate changes.
    if (!FitAxis(x, halfWidth, bounds_.left, bounds_.right) ||
        !FitAxis(y, halfHeight, bounds_.top, bounds_.bottom)) {
        return false;
    }
    x_ = x;
    y_ = y;
    return x == point.x && y == point.y;
}

void Camera::SetZoom(float zoom) {
    // A NaN would pass through the clamp and stay in the zoom.
    if (!std::isfinite(zoom)) {
        return;
    }
    zoom_ = std::clamp(zoom, minZoom_, maxZoom_);
    // The ease must go on here, because Update calls SetZoom in the middle of one.
    SetPosition({x_, y_}, false);
}

void Camera::SetZoomLimits(float minZoom, float maxZoom) {
    if (minZoom > 0.0f && maxZoom >= minZoom) {
        minZoom_ = minZoom;
        maxZoom_ = maxZoom;
        SetZoom(zoom_);
    }
}

FloatPoint Camera::Pan(FloatPoint point, int frames, float zoom) {
    if (frames < 1) {
        easeRemaining_ = 0;
        if (zoom != 0.0f) {
            SetZoom(zoom_ + zoom);
        }
        if (point.x == 0.0f && point.y == 0.0f) {
            return {};
        }
        const int oldX = x_;
        const int oldY = y_;
        SetPosition({x_ + static_cast<int>(zoom_ * point.x), y_ + static_cast<int>(zoom_ * point.y)}, false);
        return {static_cast<float>(x_ - oldX), static_cast<float>(y_ - oldY)};
    }
    easeTargetX_ = static_cast<int>(point.x);
    easeTargetY_ = static_cast<int>(point.y);
    easeTargetZoom_ = zoom;
    easeRemaining_ = frames;
    return {static_cast<float>(easeTargetX_ - x_) / frames, static_cast<float>(easeTargetY_ - y_) / frames};
}

void Camera::Update() {
    if (easeRemaining_ <= 0) {
        return;
    }
    const int steps = std::max(1, easeRemaining_);
    if (easeTargetZoom_ != 0.0f) {
        SetZoom(zoom_ + (easeTargetZoom_ - zoom_) / static_cast<float>(steps));
    }
    // Dividing what is left by the steps left absorbs the integer truncation: a distance of 10
    // over 4 updates moves 2, 2, 3 and 3. The last step divides by 1, so it asks for the target
    // itself.
    SetPosition({x_ + (easeTargetX_ - x_) / steps, y_ + (easeTargetY_ - y_) / steps}, false);
    --easeRemaining_;
}

void Camera::SaveView() { saved_ = {x_, y_, zoom_}; }

IntPoint Camera::GetPosition() const { return {x_, y_}; }

IntPoint Camera::ScreenToWorld(IntPoint screen) const {
    return {x_ + static_cast<int>(zoom_ * (screen.x - ScreenWidth() * 0.5f)),
            y_ + static_cast<int>(zoom_ * (screen.y - ScreenHeight() * 0.5f))};
}

FloatPoint Camera::WorldToScreen(IntPoint world) const {
    return {ScreenWidth() * 0.5f + (world.x - x_) / zoom_, ScreenHeight() * 0.5f + (world.y - y_) / zoom_};
}

void Camera::ApplyProjection() const {
    // Quads already queued belong to the previous projection, so they go out before the matrix
    // changes.
    FlushQuadBatch();
    const float halfWidth = zoom_ * ScreenWidth() * 0.5f;
    const float halfHeight = zoom_ * ScreenHeight() * 0.5f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y grows downwards on screen, so the top edge is the smaller world y.
    glOrthof(x_ - halfWidth, x_ + halfWidth, y_ + halfHeight, y_ - halfHeight, -1.0f, 1.0f);
    QuadBatch::Get().SetVisibleBox(x_ - halfWidth, y_ - halfHeight, x_ + halfWidth, y_ + halfHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Camera& GetFieldCamera() {
    static Camera camera;
    return camera;
}

Camera& GetUICamera() {
    static Camera camera;
    return camera;
}
