#include "State/StatusArray.h"

#include <cjson/cJSON.h>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"

namespace {

// The highest grade the grade table knows; without a table any grade from 0 up is taken.
int32_t HighestKnownPartsGrade() {
    const DataManager* store = GetDataManager();
    const int32_t highest = store ? store->HighestPartsGrade() : -1;
    return highest < 0 ? INT32_MAX : highest;
}

// Whether every element can be what it stands for: a town has a level of the level table, no amount is
// negative, a parts grade is one the grade table knows, the complete flag is 0 or 1. The
// next-energy time is free (below 1 means none). An element that is no number reads -1 and so
// fails wherever -1 is out of range.
bool InRange(const StatusArray& status) {
    using S = StatusArray;
    if (!S::IsTownLevel(status[S::kLevel])) return false;
    for (const S::Index amount : {S::kTownXp, S::kGold, S::kCash, S::kEnergy, S::kHearts})
        if (status[amount] < 0) return false;
    const int32_t grade = status[S::kPartsGrade];
    if (grade < 0 || grade > HighestKnownPartsGrade()) return false;
    const int32_t complete = status[S::kPartsGradeComplete];
    return complete == 0 || complete == 1;
}

}  // namespace

bool StatusArray::IsTownLevel(int32_t level) {
    if (level < 1) return false;
    const DataManager* store = GetDataManager();
    return store == nullptr || store->townLevels.empty() || level <= store->townLevels.rbegin()->first;
}

bool StatusArray::Read(const PropertyTree& tree, StatusArray& out) {
    if (tree.IsEmpty()) return false;
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(tree.Node(), "T");
    if (!cJSON_IsArray(array) || cJSON_GetArraySize(array) < kCount) return false;
    // The tree's integer reader gives the server's leniency: numeric text converts, an element
    // that is no 32-bit number reads -1 (and is then refused by the range check).
    StatusArray read;
    for (int i = 0; i < kCount; ++i) read.values[i] = tree.GetInt("T", i);
    if (!InRange(read)) return false;
    out = read;
    return true;
}
