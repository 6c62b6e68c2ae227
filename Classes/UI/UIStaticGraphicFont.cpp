#include "UI/UIStaticGraphicFont.h"

#include "Graphics/GraphicFont.h"

UIStaticGraphicFont::UIStaticGraphicFont(std::string_view name) : UIStatic(name) {}

float UIStaticGraphicFont::GraphicFontScale(const GraphicFont& font) const {
    const int32_t lineHeight = font.GetLineHeight();
    if (GetFontSize() <= 0 || lineHeight <= 0) return 1.0f;
    return static_cast<float>(GetFontSize()) / static_cast<float>(lineHeight);
}
