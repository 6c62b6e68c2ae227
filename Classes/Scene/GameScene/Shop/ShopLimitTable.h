#pragma once
// The purchase records of the limited shop rows, by shop id: filled from the limit-list reply,
// raised after each purchase, read by the sold-out test. Belongs to the logged-in account.
#include <cstdint>
#include <map>
#include <vector>

#include "Scene/GameScene/Shop/LimitEntry.h"

class PropertyTree;

class ShopLimitTable {
public:
    // Bounds on a reply's list (a list past them is damaged and taken as empty).
    static constexpr int32_t kMaxShops = 4096;
    static constexpr int32_t kMaxEntriesPerShop = 1024;

    // Replaces the table with the reply's {shopId: {time: count}}; rows without a master row are
    // skipped. False when the list is past the bounds (the table is then empty).
    bool Load(const PropertyTree* list);
    // Counts one purchase of the row at nowSec: every entry within a day of now is raised; when
    // none lies there, {now, 1} is added, so a purchase always counts.
    void RecordPurchase(int32_t shopId, int64_t nowSec);
    // A purchase of the row, counted when the row is limited; true when it changed whether the
    // row is sold out.
    bool CountPurchase(int32_t shopId, int64_t nowSec);
    // The sold-out test: no master row, or the counts inside the row's period reach its limit.
    bool IsLimitReached(int32_t shopId, int64_t nowSec) const;
    // The counts of the entries inside the row's period (0 days: all of them).
    int32_t CountBought(int32_t shopId, int32_t periodDays, int64_t nowSec) const;
    void Clear() { entries_.clear(); }
    const std::vector<LimitEntry>* Find(int32_t shopId) const;

private:
    std::map<int32_t, std::vector<LimitEntry>> entries_;
};
