#include "State/FieldObjectData.h"

void FieldObjectData::SetEventReward(int32_t id, int64_t endSec, int32_t kind, int32_t rewardId, int32_t count) {
    eventId = id;
    eventEndSec = endSec;
    eventRewardKind = kind;
    eventRewardId = rewardId;
    eventRewardCount = count;
}
