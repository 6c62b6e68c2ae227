#pragma once
// Text drawn with a bitmap font filed by name (its font name), scaled so that the font's line
// height matches the widget's font size: one 36-pixel font serves a 36-pixel count and a 20-pixel
// price alike.
#include "UI/UIStatic.h"

class UIStaticGraphicFont : public UIStatic {
public:
    explicit UIStaticGraphicFont(std::string_view name = {});

protected:
    float GraphicFontScale(const GraphicFont& font) const override;
};
