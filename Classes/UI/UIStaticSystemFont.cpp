#include "UI/UIStaticSystemFont.h"

UIStaticSystemFont::UIStaticSystemFont(std::string_view name) : UIStatic(name) { SetFontName("Heiti SC"); }
