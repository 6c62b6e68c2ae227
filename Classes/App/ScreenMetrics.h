#pragma once
// The screen's size in engine pixels (one render-buffer pixel each, landscape) and how it compares with
// the 960 x 640 design screen. The shell sets the size when it sets up the framebuffer; screens lay
// out, centre and tile against it.

// Design screen every layout is made for.
constexpr int kDesignScreenWidth = 960;
constexpr int kDesignScreenHeight = 640;

// Screen flags kept by InitScreenMetrics.
constexpr int kScreenFlagRetina = 1;  // the render buffer has the design screen's full resolution
constexpr int kScreenFlagTablet = 2;  // a 4:3 screen

struct ScreenDimensions {
    int W = kDesignScreenWidth;
    int H = kDesignScreenHeight;
};

// Stores the render buffer's size; the long side is the width (landscape). Sizes below 1 are refused.
void SetScreenSize(int width, int height);

int ScreenWidth();
int ScreenHeight();
ScreenDimensions ScreenSize();

// Classifies the stored screen (flags above) and works out the offsets against the design screen.
// Safe to call again, as screens do before the text fields are laid out anew.
void InitScreenMetrics();
int GetScreenFlags();

// Engine pixels beyond 960 wide and 640 high; 0 on a screen without flags or smaller than the design.
int GetExtraScreenWidth();
int GetExtraScreenHeight();

// The UI is drawn at one scale on every screen.
float GetUIScaleX();
float GetUIScaleY();
struct UIScale {
    float x = 1.0f;
    float y = 1.0f;
};
UIScale GetUIScale();

// Prefix of the UI image folder in resource names.
const char* GetUIPathPrefix();
