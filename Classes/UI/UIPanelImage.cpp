#include "UI/UIPanelImage.h"

UIPanelImage::UIPanelImage(std::string_view name) : UIPanel(name) {}
