#pragma once
// The medal a mission battle won, as the battle's result screen files it for the town field. The
// field's medal panel implements it; each feature is handed it at registration.
#include <cstdint>

class FieldMedalReward {
public:
    // A battle won a medal: it plays from the field's next update step.
    virtual void SetReward(int32_t dragonNo, int32_t enemyId) = 0;

protected:
    // Not owned through this view.
    ~FieldMedalReward() = default;
};
