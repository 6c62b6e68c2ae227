#include "UI/UIStaticGraphicFont.h"

UIStaticGraphicFont::UIStaticGraphicFont(std::string_view name) : UIStatic(name) {}
