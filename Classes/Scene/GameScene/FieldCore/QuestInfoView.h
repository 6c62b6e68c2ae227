#pragma once
// The quest information group over the town field and its selected quest, as the quest feature's
// screens and replies open and change them. The quest information implements it; the feature is
// handed it at registration.
#include <cstdint>

class QuestInfoView {
public:
    // Keeps the quest as the selected one and shows its information group.
    virtual void OpenQuestInfo(int32_t questId) = 0;
    // The quest whose information group is open; -1 when none.
    virtual int32_t OpenQuestId() const = 0;
    virtual void SetOpenQuestId(int32_t questId) = 0;
    // After the tutorial's first quest talk: the camera eases to the first dragon's lair and the
    // rename of the first dragon opens.
    virtual void OpenDragonNewNameAfterTalk() = 0;

protected:
    // Not owned through this view.
    ~QuestInfoView() = default;
};
