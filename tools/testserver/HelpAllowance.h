#pragma once
// The helps a town may still receive today and how many of its objects may still be helped: what a
// visit, every list that shows the town (friends, visitors, searches) and the helps themselves read
// and count down. A town keeps its help count in the store once a help was given there; before that,
// and again each server day (DailyCounters), it has a fresh town's, which the visit sample names.
// The objects that may still be helped are the town's help spots (FieldMasterBook::ArbeitOf) where
// nobody works now, counted from its objects, so the friend list's help mark is green only where a
// help can be taken. Callers hold the action's transaction.
#include <cstdint>
#include <string>

#include "DailyCounters.h"
#include "FieldMasterBook.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class HelpAllowance {
public:
    struct Left {
        int64_t helps = 0;
        int64_t objects = 0;
    };

    explicit HelpAllowance(const std::string& root);

    // The town's counts today (renewed first when they are of an earlier day).
    Left Of(TownStore& town, int64_t host) const;
    // One help given there: one help fewer; false when the town has no help left to receive.
    bool CountOne(TownStore& town, int64_t host) const;
    // The counts as "ARBEIT_REMAIN_COUNT" and "ARBEIT_REMAIN_FOBJECT" of a visit or list row,
    // replacing any the row carried.
    void Put(TownStore& town, int64_t host, cJSON* row) const;

private:
    // The town's help spots where nobody works now.
    int64_t FreeHelpSpots(TownStore& town, int64_t host) const;

    const DailyCounters dailyCounts_;
    const FieldMasterBook book_;
    int64_t freshHelps_ = 0;
};
}  // namespace server
