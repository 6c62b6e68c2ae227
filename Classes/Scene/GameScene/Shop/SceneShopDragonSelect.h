#pragma once
// The dragon chooser for shop items ("ShopDragonSelect"). Here only what an opener writes before
// opening it: its own scene name (the chooser answers it), and the shop row or usable item it acts on.
#include <cstdint>
#include <string>

class SceneShopDragonSelect {
public:
    static SceneShopDragonSelect& Get() {
        static SceneShopDragonSelect instance;
        return instance;
    }

    std::string openerName;  // "ShopCatalog", "Inventory", …
    int32_t shopId = -1;     // the row bought from the shop; -1 for an item held
    int32_t usableItemId = -1;
};
