/*
 * Credits event rewards to the own town and records them as text fields, which are then queued as
 * one field event per group. Rewards have to be added before the groups are queued, since queuing
 * copies the fields.
 */
#include "State/RewardEventText.h"

#include "App/PropertyTree.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"

void RewardEventGroup::AddReward(const PropertyTree* reward) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (reward == nullptr || own == nullptr) return;
    const int32_t kind = reward->GetInt("OBJECT_KIND");
    const int32_t id = reward->GetInt("REF_ID");
    own->TakeReward(kind, id, reward->GetInt("CNT"), -1, [&](int32_t taken) {
        // Each reward adds three fields, so two rewards make an event of eight: name, count and
        // two triples.
        for (const int32_t field : {kind, id, taken}) rewardFields.push_back(std::to_string(field));
        ++count;
    });
}

void QueueRewardEvents(const RewardEventGroups& groups) {
    TownScreenCalls& field = TownScreenCalls::Get();
    for (const auto& [id, group] : groups) {
        if (group.count == 0) continue;
        FieldEvent event{"event_reward_no_icon", {group.name, std::to_string(group.count)}};
        event.fields.insert(event.fields.end(), group.rewardFields.begin(), group.rewardFields.end());
        field.AddFieldEvent(std::move(event));
    }
}
