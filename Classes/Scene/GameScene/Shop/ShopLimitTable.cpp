/*
 * Keeps purchase counts per shop id as time-stamped entries and derives from them whether a
 * limited row is sold out. Load replaces the table from a reply, the purchase methods raise it,
 * and the sold-out test adds up the entries that are young enough and compares them with the
 * master row's limit. Times are whole seconds, and the caller passes the current time in, so it
 * must use the same clock as the reply's keys.
 */
#include "Scene/GameScene/Shop/ShopLimitTable.h"

#include <cmath>
#include <string>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "State/MasterRows.h"

namespace {
constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kSameDaySeconds = kDaySeconds - 1;

// A time key is read as a floating-point number and truncated; out-of-range or damaged names are
// skipped.
bool ReadTime(const std::string& name, int64_t& time) {
    // The whole name must be consumed, so "12abc" fails while "12.9" gives 12. An empty name needs
    // its own test, because there the end pointer also equals the name's end.
    char* end = nullptr;
    const double value = std::strtod(name.c_str(), &end);
    if (name.empty() || end != name.c_str() + name.size() || !std::isfinite(value)) return false;
    // Within this range the cast to 64 bits is defined, and later differences between two times
    // cannot overflow.
    if (value < -9.0e15 || value > 9.0e15) return false;
    time = static_cast<int64_t>(value);
    return true;
}

std::vector<LimitEntry> ReadEntries(const PropertyTree* records) {
    std::vector<LimitEntry> entries;
    if (records == nullptr) return entries;
    std::vector<std::string> times;
    records->GetKeys(times);
    for (const std::string& name : times) {
        LimitEntry entry;
        if (!ReadTime(name, entry.time)) continue;
        entry.count = records->GetInt(name);
        entries.push_back(entry);
    }
    return entries;
}
}  // namespace

bool ShopLimitTable::Load(const PropertyTree* list) {
    entries_.clear();
    if (list == nullptr) return true;
    std::vector<std::string> shops;
    list->GetKeys(shops);
    // Both bounds refuse the whole list; a single bad id or time key only drops that entry.
    if (static_cast<int64_t>(shops.size()) > kMaxShops) return false;
    for (const std::string& name : shops) {
        int32_t shopId = 0;
        if (!ParseDigitsOnly(name, shopId) || FindMasterRow(&DataManager::shopItems, shopId) == nullptr)
            continue;
        const PropertyTree* records = list->GetObject(name);
        std::vector<std::string> times;
        if (records != nullptr && records->GetKeys(times) > kMaxEntriesPerShop) {
            entries_.clear();
            return false;
        }
        entries_.emplace(shopId, ReadEntries(records));  // a second name for the same id: the first stays
    }
    return true;
}

void ShopLimitTable::RecordPurchase(int32_t shopId, int64_t nowSec) {
    std::vector<LimitEntry>& entries = entries_[shopId];
    bool counted = false;
    for (LimitEntry& entry : entries) {
        // The window reaches 86399 seconds to either side. A raised entry keeps its own time, so
        // the new purchase ages out together with it.
        if (entry.time < nowSec - kSameDaySeconds || entry.time > nowSec + kSameDaySeconds) continue;
        ++entry.count;
        counted = true;
    }
    if (!counted) entries.push_back({nowSec, 1});
}

int32_t ShopLimitTable::CountBought(int32_t shopId, int32_t periodDays, int64_t nowSec) const {
    const std::vector<LimitEntry>* entries = Find(shopId);
    if (entries == nullptr) return 0;
    int64_t sum = 0;
    for (const LimitEntry& entry : *entries) {
        // Whole days elapsed are compared: with a period of 1, an entry 86399 seconds old gives 0
        // and counts, one 86400 seconds old gives 1 and drops out. An entry ahead of now gives
        // zero or less and counts for any positive period.
        if (periodDays != 0 && (nowSec - entry.time) / kDaySeconds > periodDays - 1) continue;
        sum += entry.count;
    }
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

bool ShopLimitTable::CountPurchase(int32_t shopId, int64_t nowSec) {
    const ShopMasterRecord* row = FindMasterRow(&DataManager::shopItems, shopId);
    if (row == nullptr || row->limit_buy_count == 0) return false;
    // Must be read before recording. With a limit of 3 and 2 bought, this purchase turns false
    // into true and is reported; a fourth finds true both times and is not.
    const bool before = IsLimitReached(shopId, nowSec);
    RecordPurchase(shopId, nowSec);
    return IsLimitReached(shopId, nowSec) != before;
}

bool ShopLimitTable::IsLimitReached(int32_t shopId, int64_t nowSec) const {
    const ShopMasterRecord* row = FindMasterRow(&DataManager::shopItems, shopId);
    // An id without a master row counts as sold out, whereas a limit of 0 means unlimited.
    if (row == nullptr) return true;
    if (row->limit_buy_count == 0) return false;
    return CountBought(shopId, row->limit_period_day, nowSec) >= row->limit_buy_count;
}

const std::vector<LimitEntry>* ShopLimitTable::Find(int32_t shopId) const {
    const auto found = entries_.find(shopId);
    return found == entries_.end() ? nullptr : &found->second;
}
