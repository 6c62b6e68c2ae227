#include "UI/UIPanelImage9Pieces.h"

UIPanelImage9Pieces::UIPanelImage9Pieces(std::string_view name) : UIPanelImage(name) {}
