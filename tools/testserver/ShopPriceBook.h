#pragma once
// What the server's shop needs to know besides master_shop to price and cap a purchase: the gold
// dragon slot price table, what usable items grant at once, the town level's energy cap, and the
// sample town every account starts with (its objects by class and its gold dragon slots), read
// from the data folder's master tables and login reply.
#include <map>
#include <string>

namespace server {
class ShopPriceBook {
public:
    explicit ShopPriceBook(const std::string& root);

    // Objects of a field object class the starting town holds, standing or stored.
    int StartingCount(int objectId) const;
    int StartingGoldSlots() const { return startingGoldSlots_; }
    // The price of the next gold dragon slot when `bought` are held; -1 past the table.
    int GoldSlotPrice(int bought) const;
    // Currency type -> amount that using the item at once grants.
    std::map<int, long long> Grants(int usableItemId) const;
    bool IsEnergyPack(int usableItemId) const;
    // The most of a currency a town of the level may hold; -1 for a type without a cap.
    long long Cap(int currencyType, int townLevel) const;

private:
    void LoadUsableItems(const std::string& path);
    void LoadStartingTown(const std::string& root);

    std::map<int, int> goldSlotPrices_;
    std::map<int, std::map<int, long long>> grants_;
    std::map<int, bool> energyPacks_;
    std::map<int, long long> maxEnergy_;
    std::map<int, int> startingObjects_;
    int startingGoldSlots_ = 0;
};
}  // namespace server
