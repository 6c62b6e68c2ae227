#pragma once
// Text drawn with the system font ("Heiti SC", size 10 until set).
#include "UI/UIStatic.h"

class UIStaticSystemFont : public UIStatic {
public:
    explicit UIStaticSystemFont(std::string_view name = {});
};
