#pragma once
// The screens' side of what the player state tells them as the town changes: the town field, its
// reward layer, the parts-grade popup and the hatchery. Installed for the whole run, it looks the
// field up on each call.
#include "Scene/GameScene/Field/FieldFinder.h"
#include "State/TownScreenCalls.h"

class FieldTownScreenCalls : public TownScreenCalls {
public:
    // The calls outlive any one field scene, so they find the field when called.
    explicit FieldTownScreenCalls(FieldFinder find) : find_(find) {}

    void AddFieldEvent(FieldEvent event) override;
    void PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra) override;
    void SetNewItemFlag(int32_t flag) override;
    void SetNewDragonBallFlag(int32_t flag) override;
    void UpdateCollectionNewMark() override;
    void DropObjectReward(int32_t objectNo, int32_t kind, int32_t id, int32_t count, int32_t flag) override;
    void QuestListChanged() override;
    void QuestArrived() override;
    void StartQuest(int32_t questId) override;
    void ProgressQuest(int32_t questId) override;
    void CompleteQuest(int32_t questId) override;
    void SetPartsGradeInfo(int32_t grade, bool complete) override;
    void SetShownHatcheryTotal(int32_t total) override;
    void OwnFiguresChanged() override;

private:
    FieldFinder find_;
};
