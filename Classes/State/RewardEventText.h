#pragma once
// Event rewards grouped by their event (or present task) for one "event_reward_no_icon" field
// event each: the name, the number of rewards, then kind, id and amount of every reward. The field
// plays them later; the own town takes them while their reply is in hand, against the purse that
// reply found, and the text carries the count it took.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PropertyTree;

struct RewardEventGroup {
    std::string name;
    int32_t count = 0;
    std::vector<std::string> rewardFields;

    // The own town takes one reward read from an object with "OBJECT_KIND", "REF_ID" and "CNT";
    // it joins the group with the count taken, and a reward the town refuses (or none) is left out.
    void AddReward(const PropertyTree* reward);
};

// Groups by event id, played in ascending id order.
using RewardEventGroups = std::map<int32_t, RewardEventGroup>;

// Appends one field event per group that holds rewards.
void QueueRewardEvents(const RewardEventGroups& groups);
