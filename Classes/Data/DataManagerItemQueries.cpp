// Battle, grade and collection queries.
#include <algorithm>

#include "Data/DataManager.h"

// Returns a copy of the record, so a caller that changes it does not change the table.
std::optional<MissionBattleEnemyMasterRecord> DataManager::GetBattleEnemyByIndex(int32_t position) {
    if (position < 0 || static_cast<size_t>(position) >= battleEnemyIds.size()) return std::nullopt;
    // A listed id without its record is no enemy: looking it up enters nothing.
    const auto found = battleEnemies.find(battleEnemyIds[static_cast<size_t>(position)]);
    if (found == battleEnemies.end()) return std::nullopt;
    return found->second;
}

std::optional<AdventureMapMasterRecord> DataManager::GetAdventureMapByIndex(int32_t position) const {
    if (position < 0 || static_cast<size_t>(position) >= adventureMapIds.size()) return std::nullopt;
    // A listed id without its record is no map: looking it up enters nothing.
    const auto found = adventureMaps.find(adventureMapIds[static_cast<size_t>(position)]);
    if (found == adventureMaps.end()) return std::nullopt;
    return found->second;
}

// Returns 3, 2, 1 or 0 medals for one dragon against one enemy. Only placed dragons are searched,
// so a dragon in the inventory gives 0, as does having no town.
int32_t DataManager::GetEnemyMedalCount(int32_t dragonNumber, int32_t enemyId) {
    DataTownView* town = MyTown();
    if (!town) return 0;
    // Kept in a local vector because the iterators found below point into it until the function
    // returns.
    const std::vector<DataDragon> dragons = town->PlacedDragons();
    const auto dragon = std::find_if(dragons.begin(), dragons.end(), [dragonNumber](const DataDragon& d) {
        return d.number == dragonNumber;
    });
    if (dragon == dragons.end()) return 0;
    const auto wins = dragon->winsByEnemy.find(enemyId);
    const int32_t winCount = wins == dragon->winsByEnemy.end() ? 0 : wins->second;
    // An enemy without reward rows reads as three thresholds 0, without entering a record for it.
    const auto rewards = battleMedalRewards.find(enemyId);
    // Static, so the reference below can bind to either this or the stored record without copying.
    static const MissionBattleMedalRewardMasterRecord kNoRewardRows{};
    const MissionBattleMedalRewardMasterRecord& medals =
        rewards == battleMedalRewards.end() ? kNoRewardRows : rewards->second;
    // The first threshold met decides, so they have to run from hardest to easiest, as the gold,
    // silver, bronze lines do. With 30, 20, 10 and 25 wins, the first fails and the second returns
    // 3 - 1 = 2. With the zero thresholds even 0 wins returns 3.
    for (int32_t i = 0; i < 3; ++i) {
        if (winCount >= medals.win_cnt[i]) return 3 - i;
    }
    return 0;
}

// Returns 0 when there is no town or no ball is held at the position; otherwise the value comes
// from the ball's row in the master table.
int32_t DataManager::GetDragonBallBreathIndex(int32_t position) {
    DataTownView* town = MyTown();
    if (!town) return 0;
    const std::optional<int32_t> ballId = town->HeldBallIdAt(position);
    if (!ballId) return 0;
    return dragonBalls[*ballId].breath_costume_index;
}

// Scans the whole grade table for rows whose index equals the costume value in their slot, and
// keeps the highest grade. Matches of grade 2, 4 and 3 give 4. The result starts at 1, so a
// costume without a match is grade 1.
int32_t DataManager::GetMaxPartsGrade(const CostumeSlots& values) const {
    int32_t grade = 1;
    for (const auto& [slot, row] : partsGrades) {
        // Slots come from the data file, so the range test has to stand before values[slot] to
        // keep the read inside the array.
        if (slot >= 0 && slot < kCostumeSlotCount && row.index == values[slot])
            grade = std::max(grade, row.parts_grade);
    }
    return grade;
}

// Looks at the rows of one slot only and returns the first match. Like GetMaxPartsGrade it answers
// 1 when nothing matches.
int32_t DataManager::GetPartsGrade(int32_t slot, int32_t value) const {
    const auto [first, last] = partsGrades.equal_range(slot);
    for (auto row = first; row != last; ++row) {
        if (row->second.index == value) return row->second.parts_grade;
    }
    return 1;
}

// Counts the matching parts per grade and returns the count of the highest grade present, not the
// grade itself. Matches of grade 3, 5, 5 and 2 give 2. With no match the result is 0.
int32_t DataManager::CountPartsAtTopGrade(const CostumeSlots& values) const {
    std::map<int32_t, int32_t> countByGrade;
    for (const auto& [slot, row] : partsGrades) {
        if (slot >= 0 && slot < kCostumeSlotCount && row.index == values[slot])
            ++countByGrade[row.parts_grade];
    }
    return countByGrade.empty() ? 0 : countByGrade.rbegin()->second;
}

// Returns the second highest max_price of the grade, which is the lower edge of its top price
// band. Limits 100, 300 and 200 sort to 100, 200, 300 and give 200.
int32_t DataManager::GetTopGradePriceFloor(int32_t partsGrade) const {
    std::vector<int32_t> prices;
    const auto [first, last] = dragonGrades.equal_range(partsGrade);
    for (auto row = first; row != last; ++row) prices.push_back(row->second.max_price);
    // Besides giving a single band the floor 0, this keeps the unsigned size() - 2 below from
    // wrapping round.
    if (prices.size() < 2) return 0;
    std::sort(prices.begin(), prices.end());
    return prices[prices.size() - 2];
}

// The table is ordered by grade, so its last key is the highest. An empty table gives -1.
int32_t DataManager::HighestPartsGrade() const {
    return dragonGrades.empty() ? -1 : dragonGrades.rbegin()->first;
}

// The rank is one more than the number of limits below the price. With limits 100, 200 and 300, a
// price of 150 gives 2, and 100 gives 1 because a limit equal to the price is not below it. A
// price of 301 passes all three and gives 0. The order of the rows does not matter, and a grade
// without rows gives no value.
std::optional<int32_t> DataManager::GetDragonGradeRank(int32_t partsGrade, int32_t price) const {
    const auto [first, last] = dragonGrades.equal_range(partsGrade);
    if (first == last) return std::nullopt;
    int32_t below = 0;
    int32_t rows = 0;
    for (auto row = first; row != last; ++row, ++rows) {
        if (row->second.max_price < price) ++below;
    }
    return below == rows ? 0 : below + 1;
}

// Counts dragons of the grade in the top price band, both placed and in the inventory. The
// comparison is strict: with a floor of 200, a dragon priced 200 is left out and one priced 201
// counts.
int32_t DataManager::CountTopGradeDragons(int32_t partsGrade) {
    DataTownView* town = MyTown();
    if (!town) return 0;
    const int32_t floor = GetTopGradePriceFloor(partsGrade);
    int32_t count = 0;
    for (const auto& dragons : {town->PlacedDragons(), town->InventoryDragons()}) {
        count += static_cast<int32_t>(std::count_if(dragons.begin(), dragons.end(), [&](const DataDragon& d) {
            return d.partsGrade == partsGrade && d.priceParts > floor;
        }));
    }
    return count;
}

// A grade without a row reads as 0, and find leaves the table unchanged.
int32_t DataManager::GetMaxGradeDragonCount(int32_t partsGrade) const {
    const auto row = dragonPartsGrades.find(partsGrade);
    return row == dragonPartsGrades.end() ? 0 : row->second.max_grade_dragon_cnt;
}

int32_t DataManager::GetPartsGradeSupportCash(int32_t partsGrade) const {
    const auto row = dragonPartsGrades.find(partsGrade);
    return row == dragonPartsGrades.end() ? 0 : row->second.support_cash;
}

// Positions follow collectionIds, which LoadCollection fills in row order.
std::optional<CollectionMasterRecord> DataManager::GetCollectionByIndex(int32_t position) {
    if (position < 0 || static_cast<size_t>(position) >= collectionIds.size()) return std::nullopt;
    return collections[collectionIds[static_cast<size_t>(position)]];
}

// Tests each requirement on its own against the full held amount, so two slots naming the same
// item are not added together. Nothing is taken from the town.
bool DataManager::CanCompleteCollection(int32_t collectionId) {
    const auto set = collections.find(collectionId);
    // An unknown set has no requirement to fail and gives true, whereas CountCollectionCompletions
    // gives 0 for it.
    if (set == collections.end()) return true;
    DataTownView* town = MyTown();
    if (!town) return false;
    for (const CollectionRequirement& item : set->second.items) {
        std::optional<int32_t> held;
        switch (item.object_kind) {
            case 1:
                held = town->ItemCount(item.ref_id);
                break;
            case 3:
                held = town->DragonBallCount(item.ref_id);
                break;
            case 4:
                held = town->CollectionItemCount(item.ref_id);
                break;
            case 5:
                // Only currency codes 0 to 3 are looked up. Another code skips the slot, so it
                // does not block the set.
                if (item.ref_id < 0 || item.ref_id > 3) continue;
                held = static_cast<int32_t>(town->HeldCurrency(item.ref_id));
                break;
            default:
                // Inside the switch this continues the outer loop, past the amount test, so a slot
                // of another kind does not block the set.
                continue;
        }
        // A lookup that gives no value fails the set even if the slot needs 0.
        if (!held || *held < item.cnt) return false;
    }
    return true;
}

// Looks each slot up as a collection item, without reading object_kind. Needs of 2 and 3 with 7
// and 6 held give 3 and 2 times, so the result is 2.
int32_t DataManager::CountCollectionCompletions(int32_t collectionId) {
    const auto set = collections.find(collectionId);
    if (set == collections.end()) return 0;
    DataTownView* town = MyTown();
    if (!town) return 0;
    // Each slot has its own working copy of the held count, so the result is the smallest
    // held / needed over the slots. A slot that needs 0 or less never runs out and does not bound
    // the count; a set with no bounding slot counts 0 rather than forever.
    std::optional<int32_t> completions;
    for (const CollectionRequirement& item : set->second.items) {
        const std::optional<int32_t> held = town->CollectionItemCount(item.ref_id);
        // Tested before the needed amount, so a slot without a held value ends the count at 0 even
        // if it needs nothing.
        if (!held) return 0;
        if (item.cnt <= 0) continue;
        // A negative holding counts as 0, and the check above keeps the divisor positive.
        const int32_t times = std::max(*held, 0) / item.cnt;
        completions = completions ? std::min(*completions, times) : times;
    }
    return completions.value_or(0);
}

// Adds up the sets independently. An item needed by two sets is counted in full for both, so the
// total can exceed what could really be completed one after another.
int32_t DataManager::CountCompletableCollections() {
    int32_t total = 0;
    for (const auto& [id, set] : collections) total += CountCollectionCompletions(id);
    return total;
}

// Both texts must match exactly. If several items do, the first in table order is returned; -1
// means none.
int32_t DataManager::FindUsableItemIdByEffect(std::string_view effectType, std::string_view stats) const {
    for (const auto& [id, item] : usableItems) {
        if (item.effect_type_string == effectType && item.stats == stats) return id;
    }
    return -1;
}

// Pairs a key with its box, or a box with its key, through equal stats text: a key with stats "3"
// finds a box with stats "3".
int32_t DataManager::FindTreasurePartner(int32_t itemId) const {
    constexpr std::string_view kKey = "open_treasure_box_by_key";
    constexpr std::string_view kBox = "open_treasure_box_by_box";
    const auto found = usableItems.find(itemId);
    if (found == usableItems.end()) return -1;
    const std::string& effect = found->second.effect_type_string;
    // Must come before the choice below, which would treat any effect other than the key as a box.
    if (effect != kKey && effect != kBox) return -1;
    return FindUsableItemIdByEffect(effect == kKey ? kBox : kKey, found->second.stats);
}
