#pragma once
// The 2D camera: a centre in world units, a zoom in world units per screen pixel, zoom limits, an
// optional bounds rectangle the view must stay inside, a saved view and an eased move. The screen
// size is the same for every camera: the shell's screen metrics (App/ScreenMetrics.h).
//
// There are two global cameras: the field camera (zoomable, bounded) and the UI camera (the fixed
// view of the widgets, through which scenes convert touches).

struct FloatPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct IntPoint;

class Camera {
public:
    struct Bounds {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool IsSet() const { return right != left; }
    };
    struct SavedView {
        int x = 0;  // 0 means never saved
        int y = 0;
        float zoom = 1.0f;
    };

    static constexpr float kDefaultMinZoom = 0.12f;
    static constexpr float kDefaultMaxZoom = 1.9f;

    // Shorthands for the screen metrics (the long side is the width).
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    // Sets the centre (ending a running eased move when endEase is set). With bounds set, a view that
    // would leave them is moved back inside; when the view cannot fit the bounds the old centre stays.
    // True when no correction was needed.
    bool SetPosition(IntPoint point, bool endEase);
    // Sets the zoom clamped to the limits and re-centres so the view stays inside the bounds.
    void SetZoom(float zoom);
    // frames < 1: ends an eased move, adds `zoom` (when not 0) to the zoom, and moves the centre by
    // the new zoom x point (a screen delta, each axis truncated); returns the distance really moved.
    // frames >= 1: starts an eased move towards the point (truncated) as centre and `zoom` as zoom
    // (0 keeps the zoom) over that many camera updates; returns (target - centre) / frames.
    FloatPoint Pan(FloatPoint point, int frames, float zoom);
    // One camera update (one 16 ms step): advances a running eased move.
    void Update();
    void SaveView();

    IntPoint GetPosition() const;
    float GetZoom() const { return zoom_; }
    float GetMinZoom() const { return minZoom_; }
    float GetMaxZoom() const { return maxZoom_; }
    void SetZoomLimits(float minZoom, float maxZoom);
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    const SavedView& GetSavedView() const { return saved_; }
    bool IsEasing() const { return easeRemaining_ > 0; }

    // World point = centre + zoom x (point - half the screen), each axis truncated.
    IntPoint ScreenToWorld(IntPoint screen) const;
    // Screen point = half the screen + (point - centre) / zoom.
    FloatPoint WorldToScreen(IntPoint world) const;
    // Flushes the quad batch and loads this camera's orthographic projection.
    void ApplyProjection() const;

private:
    // Clamps one axis of the centre so that a view of halfExtent stays inside [low, high].
    static bool FitAxis(int& centre, int halfExtent, int low, int high);

    int x_ = 0;
    int y_ = 0;
    float zoom_ = 1.0f;
    float minZoom_ = kDefaultMinZoom;
    float maxZoom_ = kDefaultMaxZoom;
    Bounds bounds_;
    SavedView saved_;
    int easeRemaining_ = 0;
    int easeTargetX_ = 0;
    int easeTargetY_ = 0;
    float easeTargetZoom_ = 0.0f;
};

Camera& GetFieldCamera();
Camera& GetUICamera();
