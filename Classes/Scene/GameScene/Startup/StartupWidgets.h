#pragma once
// Widgets the start-up screens build in code.
#include <memory>
#include <string>

class Drawable;
class UIPanelImage;

// An image widget showing the named texture piece at the piece's own size.
std::unique_ptr<UIPanelImage> MakeImageWidget(const std::string& name, const std::string& image);
// Sizes and places a full-screen picture to cover the screen at 3:2, centred.
void CoverScreen(Drawable& widget);
