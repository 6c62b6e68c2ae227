#include "State/RewardEventText.h"

#include "App/PropertyTree.h"
#include "State/TownScreenCalls.h"

void RewardEventGroup::AddReward(const PropertyTree* reward) {
    for (const char* key : {"OBJECT_KIND", "REF_ID", "CNT"}) {
        rewardFields.push_back(std::to_string(reward ? reward->GetInt(key) : -1));
    }
    ++count;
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
