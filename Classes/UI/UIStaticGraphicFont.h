#pragma once
// Text drawn with a bitmap font filed by name (its font name).
#include "UI/UIStatic.h"

class UIStaticGraphicFont : public UIStatic {
public:
    explicit UIStaticGraphicFont(std::string_view name = {});
};
