#include "App/ScreenMetrics.h"

#include <algorithm>
#include <utility>

namespace {
ScreenDimensions g_screen;
int g_flags = 0;
int g_extraWidth = 0;
int g_extraHeight = 0;
}  // namespace

void SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) return;
    if (width < height) std::swap(width, height);
    g_screen = {width, height};
}

int ScreenWidth() { return g_screen.W; }
int ScreenHeight() { return g_screen.H; }
ScreenDimensions ScreenSize() { return g_screen; }

void InitScreenMetrics() {
    g_flags = 0;
    if (g_screen.W >= kDesignScreenWidth && g_screen.H >= kDesignScreenHeight) g_flags |= kScreenFlagRetina;
    // 4:3 (1024 x 768 and its multiples) against the phone's 3:2.
    if (g_screen.W * 3 <= g_screen.H * 4) g_flags |= kScreenFlagTablet;
    const bool flagged = g_flags != 0;
    g_extraWidth = flagged ? std::max(0, g_screen.W - kDesignScreenWidth) : 0;
    g_extraHeight = flagged ? std::max(0, g_screen.H - kDesignScreenHeight) : 0;
}

int GetScreenFlags() { return g_flags; }
int GetExtraScreenWidth() { return g_extraWidth; }
int GetExtraScreenHeight() { return g_extraHeight; }

float GetUIScaleX() { return 1.0f; }
float GetUIScaleY() { return 1.0f; }
UIScale GetUIScale() { return {}; }

const char* GetUIPathPrefix() { return "ui\\"; }
