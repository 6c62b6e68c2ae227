/*
 * Holds deferred field events in arrival order. New events, rewards among them, enter through one
 * bounded insert, which at the limit evicts a repeated kind or else logs and drops the newcomer.
 * Events put back after being taken skip that limit.
 */
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "App/Log.h"
#include "Data/OBJECT_KIND.h"

void FieldEventQueue::Add(FieldEvent event) {
    if (events_.size() >= kMaxEvents && !DropOldestRepeat(event.kind)) {
        LogPrintf("Error : field event queue full, %s dropped\n", event.kind.c_str());
        return;
    }
    events_.push_back(std::move(event));
}

bool FieldEventQueue::DropOldestRepeat(const std::string& newKind) {
    // The new kind starts at 1, so a single queued event of that kind already makes a repeat. The
    // keys view strings inside the queued events, so the map must not be read after the erase.
    std::map<std::string_view, size_t> counts{{newKind, 1}};
    size_t most = 0;
    for (const FieldEvent& queued : events_) most = std::max(most, ++counts[queued.kind]);
    if (most < 2) return false;
    // On a tie between kinds, the one with the event nearest the front loses it.
    const auto oldest =
        std::find_if(events_.begin(), events_.end(),
                     [&counts, most](const FieldEvent& queued) { return counts[queued.kind] == most; });
    LogPrintf("Error : field event queue full, the oldest %s dropped\n", oldest->kind.c_str());
    events_.erase(oldest);
    return true;
}

void FieldEventQueue::PushReward(int32_t kind, int32_t id, int32_t amount, int32_t extra) {
    const bool shownKind =
        kind == OBJECT_KIND_CURRENCY || kind == OBJECT_KIND_TOWN_XP || kind == OBJECT_KIND_DRAGON_XP;
    if (amount >= 0 || !shownKind) return;
    Add({"reward",
         {std::to_string(kind), std::to_string(id), std::to_string(amount), std::to_string(extra)}});
}

std::optional<FieldEvent> FieldEventQueue::TakeFront() {
    if (events_.empty()) return std::nullopt;
    FieldEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}
