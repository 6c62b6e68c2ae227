#pragma once
// The one-line naming screen ("DragonNewName"). Here only its modes, which an opener sets before
// opening it: renaming the first dragon, renaming a dragon with an item, naming a dragon bought in
// the shop.
#include <cstdint>

class SceneDragonNewName {
public:
    enum class Mode { kNone, kRenameFirstDragon, kRenameWithItem, kShopDragon };

    static SceneDragonNewName& Get() {
        static SceneDragonNewName instance;
        return instance;
    }

    // Renames the player's first dragon (the lowest dragon number); Done sends the new name.
    void SetRenameFirstDragonMode() {
        renameFirstDragon = true;
        mode = Mode::kRenameFirstDragon;
    }
    // Renames the dragon with the item (a usable item id, or the shop id when the chooser was opened
    // from the shop); Done sends shop/buynuse or inven/use with the dragon and the name.
    void SetRenameItemMode(int32_t itemOrShopId, int32_t dragon) {
        renameFirstDragon = false;
        mode = Mode::kRenameWithItem;
        itemId = itemOrShopId;
        dragonNo = dragon;
    }
    // Names a dragon bought in the shop; Done hands its placement to the town field.
    void SetShopDragonMode(int32_t shop) {
        renameFirstDragon = false;
        mode = Mode::kShopDragon;
        shopId = shop;
    }

    bool renameFirstDragon = false;
    Mode mode = Mode::kNone;
    int32_t itemId = -1;
    int32_t dragonNo = -1;
    int32_t shopId = -1;
};
