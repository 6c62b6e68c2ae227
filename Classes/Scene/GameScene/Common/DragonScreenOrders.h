#pragma once
// How a screen opens a dragon screen of a feature above its own folder: the feature that owns the
// screen fills its entries when it registers (the naming screen: the dragons; the mating request:
// breeding), and the opener calls them. An order no screen has taken is logged and dropped.
#include <cstdint>
#include <functional>

struct DragonScreenOrders {
    static DragonScreenOrders& Get();

    // The naming screen names the dragon of the shop row just bought.
    std::function<void(int32_t shopId)> nameShopDragon;
    // The naming screen renames the town's dragon with a rename card: the shop row's when the
    // chooser came from the shop, else the bag's usable item.
    std::function<void(int32_t itemOrShopId, int32_t dragonNo)> renameWithItem;
    // The mating request opens with the dragon as the partner asked for.
    std::function<void(int32_t dragonNo)> askMatingPartner;

    // The calls of the entries above.
    void NameShopDragon(int32_t shopId) const;
    void RenameWithItem(int32_t itemOrShopId, int32_t dragonNo) const;
    void AskMatingPartner(int32_t dragonNo) const;
};
