#pragma once
// Event rewards grouped by their event (or present task) for one "event_reward_no_icon" field
// event each: the name, the number of rewards, then kind, id and amount of every reward.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PropertyTree;

struct RewardEventGroup {
    std::string name;
    int32_t count = 0;
    std::vector<std::string> rewardFields;

    // Adds one reward read from an object with "OBJECT_KIND", "REF_ID" and "CNT" (-1 when absent).
    void AddReward(const PropertyTree* reward);
};

// Groups by event id, played in ascending id order.
using RewardEventGroups = std::map<int32_t, RewardEventGroup>;

// Appends one field event per group that holds rewards.
void QueueRewardEvents(const RewardEventGroups& groups);
