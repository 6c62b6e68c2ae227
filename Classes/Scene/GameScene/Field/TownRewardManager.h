#pragma once
// Rewards dropped on the town field at a field object, waiting to be collected by touch.
// Amounts of currency and town XP merge with a pending drop at the same object.
#include <cstdint>
#include <vector>

class TownRewardManager {
public:
    struct Drop {
        int32_t objectNo = 0;
        int32_t kind = 0;
        int32_t id = 0;
        int32_t count = 0;
        int32_t flag = 0;
    };

    static TownRewardManager& Get();

    void AddRewardForObject(int32_t objectNo, int32_t kind, int32_t id, int32_t count, int32_t flag);
    void ClearRewards() { drops_.clear(); }
    const std::vector<Drop>& Drops() const { return drops_; }

private:
    std::vector<Drop> drops_;
};
