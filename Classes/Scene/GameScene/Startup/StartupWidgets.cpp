/*
 * Builds image widgets and fits pictures to the screen.
 */
#include "Scene/GameScene/Startup/StartupWidgets.h"

#include "App/ScreenMetrics.h"
#include "Graphics/TextureManager.h"
#include "UI/UIPanelImage.h"

std::unique_ptr<UIPanelImage> MakeImageWidget(const std::string& name, const std::string& image) {
    auto widget = std::make_unique<UIPanelImage>(name);
    widget->SetImageName(image);
    widget->SetTexture(TextureManager::GetTexture(image), false, false, true);
    return widget;
}

// Enlarges along one axis and centres the overflow. At 800 x 640 the width becomes 960 and x is
// -80; at 1136 x 640 the height becomes 757 and y is -58.
void CoverScreen(Drawable& widget) {
    const int32_t w = ScreenWidth(), h = ScreenHeight();
    const int32_t a = h * 3 / 2;
    if (a >= w) {
        widget.SetSize(a, h);
        widget.SetPosition(-((a - w) / 2), 0);
    } else {
        const int32_t b = 2 * w / 3;
        widget.SetSize(w, b);
        widget.SetPosition(0, -((b - h) / 2));
    }
}
