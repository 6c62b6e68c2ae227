#pragma once
// The rewards a screen lists, and the filling of the item boxes that show one reward each. An item
// box is a panel from a template ("pnl_item" of "UtilityUI3") whose children are found by name:
// "img_item" (icon), "ibox_item" (a field object), "txt_currency" (an amount of currency or
// experience), "img_count_bg" and "txt_count" (the count badge), and optionally "NewImage_item".
#include <array>
#include <cstdint>

class UIPanel;

class RewardItemList {
public:
    // Reward kinds (OBJECT_KIND) the boxes know.
    enum Kind : int32_t {
        kFieldObject = 1,
        kNpc = 2,
        kDragonBall = 3,
        kCollectionItem = 4,
        kCurrency = 5,
        kTownXp = 11,
        kDragonXp = 12,
    };

    static RewardItemList& Get();

    // Fills the box for one reward: currencies and experience show their icon and the amount,
    // field objects their object, dragon balls and collection items their master picture with a
    // count badge above 1. `hideCount` hides the badge; `unused` has no effect; `hideNewMark`
    // hides "NewImage_item". The dragon look (parts, race, level) is for dragon kinds.
    void SetItemBoxImage(UIPanel* box, int32_t kind, int32_t id, int32_t count, bool hideCount, bool unused,
                         bool hideNewMark, const std::array<int32_t, 12>* parts, int32_t race, int32_t level,
                         float scale) const;
};
