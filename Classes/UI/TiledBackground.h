#pragma once
// A full-screen background tiled from one picture, as the shop and the museum draw behind their
// widgets.
#include <string_view>

#include "UI/Drawable.h"

// Draws the picture unrotated in (screen width / w + 1) by (screen height / h + 1) copies from the
// offset, columns left to right, each top to bottom. The picture is looked up by name, then loaded
// as an image, then looked up under the folder name; nothing is drawn when none of them finds it.
void DrawTiledBackground(std::string_view picture, std::string_view pictureInFolder, UIPoint offset);
