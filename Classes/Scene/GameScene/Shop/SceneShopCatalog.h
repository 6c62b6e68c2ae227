#pragma once
// The shop catalog ("ShopCatalog"). Here only the inputs its opener sets before opening it: the
// catalog path it opens on and the tab its opening selects.
#include <cstdint>
#include <string>

class SceneShopCatalog {
public:
    static SceneShopCatalog& Get() {
        static SceneShopCatalog instance;
        return instance;
    }

    std::string pathWord;  // empty: none; an opener that sets no path keeps the last one
    int32_t startTab = 0;
};
