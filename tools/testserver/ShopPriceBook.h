#pragma once
// What the server's shop needs to know besides master_shop to price and cap a purchase: the gold
// dragon slot price table and what usable items are and grant at once, read from the data folder's
// master tables.
#include <map>
#include <string>
#include <vector>

namespace server {
class ShopPriceBook {
public:
    explicit ShopPriceBook(const std::string& root);

    // One thing a package holds: its object kind, id and count.
    struct PackageEntry {
        int kind = 0;
        int id = 0;
        long long count = 0;
    };

    // The price of the next gold dragon slot when `bought` are held; -1 past the table.
    int GoldSlotPrice(int bought) const;
    // Currency type -> amount that using the item at once grants.
    std::map<int, long long> Grants(int usableItemId) const;
    bool IsEnergyPack(int usableItemId) const;
    // The item's effect_type_string and stats ("" for an unknown item), and a package's contents.
    std::string EffectType(int usableItemId) const;
    std::string Stats(int usableItemId) const;
    std::vector<PackageEntry> Package(int usableItemId) const;
    // The lowest usable item id of that effect type and stats text; -1 when none.
    int ItemWith(const std::string& effectType, const std::string& stats) const;

private:
    void LoadUsableItems(const std::string& path);

    std::map<int, int> goldSlotPrices_;
    std::map<int, std::map<int, long long>> grants_;
    std::map<int, bool> energyPacks_;
    std::map<int, std::pair<std::string, std::string>> effects_;  // item -> effect type, stats
    std::map<int, std::vector<PackageEntry>> packages_;
};
}  // namespace server
