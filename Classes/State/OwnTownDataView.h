#pragma once
// The store's view of the player's own town in the game state: what the rule queries read of it
// (the state hands it to the store as the default own town).
#include "Data/DataTownView.h"

class TownObject;

class OwnTownDataView : public DataTownView {
public:
    // The view of the game state's own town; null before login (no own town yet).
    static DataTownView* Current();

    explicit OwnTownDataView(TownObject& town) : town_(town) {}

    int32_t Level() const override;
    int64_t HeldCurrency(int32_t currencyCode) override;
    std::optional<int32_t> ItemCount(int32_t itemId) const override;
    std::optional<int32_t> DragonBallCount(int32_t ballId) const override;
    std::optional<int32_t> CollectionItemCount(int32_t itemId) const override;
    std::optional<int32_t> HeldBallIdAt(int32_t position) const override;
    std::vector<DataDragon> PlacedDragons() const override;
    std::vector<DataDragon> InventoryDragons() const override;
    int32_t GameConstant(std::string_view key) const override;

private:
    TownObject& town_;
};
