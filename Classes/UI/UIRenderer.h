#pragma once
// The widgets' way into the graphics layer: nested clip rectangles (each clip is cut by the ones
// around it) and the screen size used by full-width and full-height clips.
#include <vector>

#include "UI/UIGeometry.h"

class UIRenderer {
public:
    // Clips drawing to the rectangle (screen space) while alive; full width/height widen it to
    // the whole screen on that axis before the enclosing clip cuts it.
    class ClipScope {
    public:
        ClipScope(const UIRect& rect, bool fullWidth, bool fullHeight);
        ~ClipScope();
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;
    };

    static void SetScreenSize(UISize size) { screen_ = size; }
    static UISize GetScreenSize() { return screen_; }
    // The clip in force, or the whole screen when none is.
    static UIRect CurrentClip();
    static bool IsClipping() { return !clips_.empty(); }

private:
    static void ApplyClip();
    static inline UISize screen_{1136, 640};
    static inline std::vector<UIRect> clips_;
};
