#pragma once
// The town field's quest strip and quest information as the quest feature's screens and replies
// change them, and the moment a quest starts on the field. The field implements it; the feature is
// handed it at registration.
#include <cstdint>

class FieldQuestPanels {
public:
    virtual void BuildQuestScrollPanel() = 0;
    virtual void OpenQuestInfo(int32_t questId) = 0;
    // The quest whose information group is open; -1 when none.
    virtual int32_t OpenQuestId() const = 0;
    virtual void SetOpenQuestId(int32_t questId) = 0;
    virtual void OpenDragonNewNameAfterTalk() = 0;
    // The quest's start is played on the field.
    virtual void StartQuest(int32_t questId) = 0;

protected:
    // Not owned through this view.
    ~FieldQuestPanels() = default;
};
