#pragma once
// A picture put on an image widget by name: looked up among the loaded textures, loaded as a
// sprite texture when it is not there yet. A name that finds nothing leaves the widget's image.
#include <string_view>

class UIPanelImage;
class RC_TEXTURE;

class ShopPicture {
public:
    // The texture piece of that name, loading its set or file when it is not loaded yet; null when
    // there is none.
    static RC_TEXTURE* Find(std::string_view name);
    // True when the texture was found and set, taking its size.
    static bool Put(UIPanelImage* widget, std::string_view name);
};
