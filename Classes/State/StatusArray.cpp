#include "State/StatusArray.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"

namespace {

// The highest grade the grade table knows; without a table any grade from 0 up is taken.
int32_t HighestKnownPartsGrade() {
    const DataManager* store = GetDataManager();
    const int32_t highest = store ? store->HighestPartsGrade() : -1;
    return highest < 0 ? INT32_MAX : highest;
}

// The last level of the level table; without a table any level from 1 up is taken.
int32_t HighestTownLevel() {
    const DataManager* store = GetDataManager();
    return store == nullptr || store->townLevels.empty() ? INT32_MAX : store->townLevels.rbegin()->first;
}

struct Bounds {
    int64_t low;
    int64_t high;
};

// What each element can be: a level of the level table; gold, rubies and hearts within their
// purse's cap; town XP and energy not negative (XP grows without end at the last level, and packs
// carry energy past the level's maximum, so neither has a cap a town keeps); a parts grade the
// grade table knows; the complete flag 0 or 1. The next-energy time is free (below 1 means none).
Bounds BoundsOf(StatusArray::Index index) {
    using S = StatusArray;
    switch (index) {
        case S::kLevel:
            return {1, HighestTownLevel()};
        case S::kGold:
            return {0, kMaxGold};
        case S::kCash:
            return {0, kMaxCash};
        case S::kHearts:
            return {0, kMaxHeart};
        case S::kNextEnergyTime:
            return {INT32_MIN, INT32_MAX};
        case S::kPartsGrade:
            return {0, HighestKnownPartsGrade()};
        case S::kPartsGradeComplete:
            return {0, 1};
        default:
            return {0, INT32_MAX};
    }
}

// The element as its place reads it: a number within the place's bounds, or one past its cap held
// to the cap (a server that let a purse run past it still sends a town the player can play, and
// one figure past its cap must not cost every other figure of the array). Nothing for what no
// number reads, a number below the place's floor, or one without end.
std::optional<int64_t> ReadFigure(const PropertyTree& tree, StatusArray::Index index) {
    const Bounds bounds = BoundsOf(index);
    if (std::optional<int64_t> value = tree.ReadElement("T", index, bounds.low, bounds.high)) return value;
    // The same conversion as the reader's; a value it cannot convert reads -1, below every cap.
    const double number = tree.GetDouble("T", index);
    if (!std::isfinite(number) || number <= static_cast<double>(bounds.high)) return std::nullopt;
    // Every later reply carries the same figure until the server's store changes: said once.
    static std::array<bool, StatusArray::kCount> told{};
    if (!told[index]) {
        told[index] = true;
        LogPrintf(
            "Warning : a status array's element %d (%.0f) is past its place's cap %lld; it is held there\n",
            static_cast<int>(index), number, static_cast<long long>(bounds.high));
    }
    return bounds.high;
}

}  // namespace

bool StatusArray::IsTownLevel(int32_t level) { return level >= 1 && level <= HighestTownLevel(); }

bool StatusArray::Read(const PropertyTree& tree, StatusArray& out) {
    if (tree.IsEmpty() || !tree.IsArray("T") || tree.GetArraySize("T") < kCount) return false;
    StatusArray read;
    for (int i = 0; i < kCount; ++i) {
        const std::optional<int64_t> value = ReadFigure(tree, static_cast<Index>(i));
        if (!value) {
            LogPrintf(
                "Error : a status array's element %d is no number its place can hold; the array is "
                "refused\n",
                i);
            return false;
        }
        read.values[i] = static_cast<int32_t>(*value);
    }
    out = read;
    return true;
}
