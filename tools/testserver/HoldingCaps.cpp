/*
 * Reads the cap tables once, at construction, and from then on only answers from memory: which cap
 * applies, and how much of an amount fits under one. A cap from Currency suits PurseRoom and one
 * from Bag suits BagRoom; both take a negative cap as no limit. The room functions are static and
 * hold no state, so the caller supplies the held amount.
 */
#include "HoldingCaps.h"

#include <algorithm>
#include <climits>

#include "RewardGrant.h"
#include "ServerCsv.h"

namespace server {
namespace {
constexpr const char* kTreasureEffectPrefix = "open_treasure_box_by_";
}  // namespace

HoldingCaps::HoldingCaps(const std::string& root) {
    const CsvTable levels = CsvTable::Read(root + "/master_town_level.csv");
    for (size_t i = 0; i < levels.Rows(); ++i)
        maxEnergy_[static_cast<int>(levels.Int(i, "town_level"))] = levels.Int(i, "max_energy");
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    // A constant the table lacks is 0 on the client too: a new entry still takes one.
    fieldObjects_ = constants.Constant("MAX_ITEM_CNT_FIELD_OBJECT", 0);
    dragonBalls_ = constants.Constant("MAX_ITEM_CNT_DRAGON_BALL", 0);
    collection_ = constants.Constant("MAX_ITEM_CNT_COLLECTION", 0);
    usableNormal_ = constants.Constant("MAX_ITEM_CNT_USABLE_ITEM_NORMAL", 0);
    usableTreasure_ = constants.Constant("MAX_ITEM_CNT_USABLE_ITEM_TREASURE", 0);
    const CsvTable items = CsvTable::Read(root + "/master_usable_item.csv");
    for (size_t i = 0; i < items.Rows(); ++i) {
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        if (items.Text(i, "effect_type_string").rfind(kTreasureEffectPrefix, 0) == 0)
            treasureItems_.insert(static_cast<int>(items.Int(i, "usable_item_id")));
    }
}

int64_t HoldingCaps::Currency(int currency, int townLevel) const {
    switch (currency) {
        case 0:
            return kMostGold;
        case 1:
            return kMostCash;
        case 2: {
            const auto found = maxEnergy_.find(townLevel);
            return found == maxEnergy_.end() ? 0 : found->second;
        }
        case 3:
            return kMostHearts;
        default:
            return kNoCap;
    }
}

int64_t HoldingCaps::Bag(int kind, int id) const {
    switch (kind) {
        case RewardGrant::kFieldObjectKind:
            return fieldObjects_;
        case RewardGrant::kDragonBallKind:
            return dragonBalls_;
        case RewardGrant::kCollectionItemKind:
            return collection_;
        case RewardGrant::kUsableItemKind:
            // The id matters for this kind alone; the others share one cap per kind.
            return treasureItems_.count(id) > 0 ? usableTreasure_ : usableNormal_;
        default:
            return kNoCap;
    }
}

// Unlike Currency and Bag, an unlisted place gets a real bound, not kNoCap, so the result needs no
// test for -1.
int64_t HoldingCaps::Slot(size_t slot) const {
    switch (slot) {
        case 2:
            return kMostGold;
        case 3:
            return kMostCash;
        case 5:
            return kMostHearts;
        case 8:
            return 1;
        default:
            return INT32_MAX;
    }
}

int64_t HoldingCaps::PurseRoom(int64_t held, int64_t amount, int64_t cap) {
    // This also keeps the clamp's upper bound from falling below its lower one, which std::clamp
    // does not allow.
    if (amount <= 0) return 0;
    if (cap < 0) return amount;
    // Held 95 of 100 with 10 offered takes 5; held 120 gives -20, raised to 0.
    return std::clamp<int64_t>(cap - held, 0, amount);
}

int64_t HoldingCaps::BagRoom(int64_t held, int64_t count, int64_t cap) {
    if (count <= 0) return 0;
    if (cap < 0) return count;
    // Held 0, count 5: a cap of 3 gives 3, a cap of 0 still gives 1.
    if (held < 1) return std::max<int64_t>(1, std::min(count, cap));
    return std::clamp<int64_t>(cap - held, 0, count);
}
}  // namespace server
