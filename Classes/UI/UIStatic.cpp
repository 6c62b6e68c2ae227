#include "UI/UIStatic.h"

UIStatic::UIStatic(std::string_view name) : UIElement(name) { SetTouchable(false); }

void UIStatic::SetText(std::string_view text) { text_ = text; }

UIStaticSystemFont::UIStaticSystemFont(std::string_view name) : UIStatic(name) { SetFontName("Heiti SC"); }

UIStaticGraphicFont::UIStaticGraphicFont(std::string_view name) : UIStatic(name) {}
