#pragma once
#include <cstdint>

// The one-line naming screen ("DragonNewName"). Here only the modes an opener sets before opening it:
// renaming the first dragon, and naming a dragon bought in the shop.
class SceneDragonNewName {
public:
    static SceneDragonNewName& Get() {
        static SceneDragonNewName instance;
        return instance;
    }

    // Renames the player's first dragon (the lowest dragon number); Done sends the new name.
    void SetRenameFirstDragonMode() { renameFirstDragon = true; }
    // Names the dragon of that shop row; the screen then hands its placement to the town field.
    void SetShopDragonMode(int32_t shopId) {
        renameFirstDragon = false;
        shopDragonId = shopId;
    }

    bool renameFirstDragon = false;
    int32_t shopDragonId = -1;  // -1: not naming a bought dragon
};
