/*
 * Loads two master tables once, in the constructor, and answers price and item lookups from
 * in-memory maps afterwards. Slot prices are keyed by slot count, and everything about usable
 * items by item id. LoadUsableItems sorts each item row into several maps at once, so the lookups
 * for one id agree with each other. An id the tables lack gets a neutral answer: -1, false, an
 * empty text or an empty container.
 */
#include "ShopPriceBook.h"

#include <cstdlib>

#include "RewardGrant.h"
#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kGold = 0;
constexpr int kEnergy = 2;

// A package's "<kind>_<id>": count members that grant currency.
// A package's "kind_id": count members, in their order.
std::vector<ShopPriceBook::PackageEntry> ReadPackage(const std::string& package) {
    // Text that does not parse to a JSON object gives an empty list, so a package with a blank or
    // broken cell holds nothing.
    std::vector<ShopPriceBook::PackageEntry> entries;
    const Json parsed = ParseJson(package);
    if (!cJSON_IsObject(parsed.get())) return entries;
    for (const cJSON* entry = parsed->child; entry != nullptr; entry = entry->next) {
        const std::string key = entry->string ? entry->string : "";
        const size_t split = key.find('_');
        // "3_17": 5 becomes kind 3, id 17, count 5; a key without an underscore or a value that is
        // not a number is skipped and the rest still counts.
        if (split == std::string::npos || !cJSON_IsNumber(entry)) continue;
        entries.push_back({std::atoi(key.substr(0, split).c_str()), std::atoi(key.c_str() + split + 1),
                           static_cast<long long>(entry->valuedouble)});
    }
    return entries;
}
}  // namespace

ShopPriceBook::ShopPriceBook(const std::string& root) {
    const CsvTable slots = CsvTable::Read(root + "/master_dragon_gold_slot_price.csv");
    for (size_t i = 0; i < slots.Rows(); ++i)
        goldSlotPrices_[static_cast<int>(slots.Int(i, "dragon_gold_slot_cnt"))] =
            static_cast<int>(slots.Int(i, "price"));
    LoadUsableItems(root + "/master_usable_item.csv");
}

void ShopPriceBook::LoadUsableItems(const std::string& path) {
    const CsvTable items = CsvTable::Read(path);
    for (size_t i = 0; i < items.Rows(); ++i) {
        const int id = static_cast<int>(items.Int(i, "usable_item_id"));
        const std::string& effect = items.Text(i, "effect_type_string");
        std::map<int, long long>& grants = grants_[id];
        if (effect == "gold_pack") grants[kGold] += items.Int(i, "stats");
        if (effect == "energy_pack") grants[kEnergy] += items.Int(i, "stats");
        if (effect == "package") {
            packages_[id] = ReadPackage(items.Text(i, "package"));
            for (const PackageEntry& entry : packages_[id]) {
                // Only currency entries count as grants, and two entries for one currency add up;
                // the other kinds reach callers through Package alone.
                if (entry.kind == RewardGrant::kCurrencyKind) grants[entry.id] += entry.count;
            }
        }
        energyPacks_[id] = effect == "energy_pack";
        effects_[id] = {effect, items.Text(i, "stats")};
    }
}

int ShopPriceBook::GoldSlotPrice(int bought) const {
    // The table is keyed by the slot count after the purchase: with 3 bought, the price is that of
    // row 4.
    const auto found = goldSlotPrices_.find(bought + 1);
    return found == goldSlotPrices_.end() ? -1 : found->second;
}

std::map<int, long long> ShopPriceBook::Grants(int usableItemId) const {
    const auto found = grants_.find(usableItemId);
    return found == grants_.end() ? std::map<int, long long>{} : found->second;
}

bool ShopPriceBook::IsEnergyPack(int usableItemId) const {
    const auto found = energyPacks_.find(usableItemId);
    return found != energyPacks_.end() && found->second;
}

std::string ShopPriceBook::EffectType(int usableItemId) const {
    const auto found = effects_.find(usableItemId);
    return found == effects_.end() ? std::string() : found->second.first;
}

int ShopPriceBook::ItemWith(const std::string& effectType, const std::string& stats) const {
    // The map iterates in ascending id order, which is what makes the first match the lowest id.
    for (const auto& [id, effect] : effects_) {
        if (effect.first == effectType && effect.second == stats) return id;
    }
    return -1;
}

std::string ShopPriceBook::Stats(int usableItemId) const {
    const auto found = effects_.find(usableItemId);
    return found == effects_.end() ? std::string() : found->second.second;
}

std::vector<ShopPriceBook::PackageEntry> ShopPriceBook::Package(int usableItemId) const {
    const auto found = packages_.find(usableItemId);
    return found == packages_.end() ? std::vector<PackageEntry>{} : found->second;
}
}  // namespace server
