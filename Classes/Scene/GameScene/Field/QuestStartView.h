#pragma once
// A quest's start as the quest feature's screens hand it to the town field, which plays it (or keeps
// it for the return to the field). The field's quest moments implement it; the feature is handed it
// at registration.
#include <cstdint>

class QuestStartView {
public:
    // The quest's start is played on the field.
    virtual void Start(int32_t questId) = 0;

protected:
    // Not owned through this view.
    ~QuestStartView() = default;
};
