#pragma once
// What the player state tells the screens as the town changes: the town field's deferred events,
// its marks of new things, the rewards that drop on it and its quest panels, the parts-grade news
// and the hatchery's lair count. The screens install their side at start-up; until then (tools,
// programs without screens) every call does nothing.
#include <cstdint>
#include <memory>

#include "State/FieldEvent.h"

class TownScreenCalls {
public:
    virtual ~TownScreenCalls() = default;

    static TownScreenCalls& Get();
    // Replaces the calls in use and hands back the ones replaced; null puts back the ones that do
    // nothing.
    static std::unique_ptr<TownScreenCalls> Install(std::unique_ptr<TownScreenCalls> calls);

    // The field's queue of deferred events.
    virtual void AddFieldEvent(FieldEvent) {}
    // A currency, XP or other reward shown as a field event (kind, id, amount, the extra field).
    virtual void PushRewardEvent(int32_t, int32_t, int32_t, int32_t) {}
    virtual void SetNewItemFlag(int32_t) {}
    virtual void SetNewDragonBallFlag(int32_t) {}
    virtual void UpdateCollectionNewMark() {}
    // A reward dropping from a field object (object number, kind, id, count, flag).
    virtual void DropObjectReward(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    // The quest table changed: a field on show rebuilds its quest list.
    virtual void QuestListChanged() {}
    // A quest arrived: a field on show refreshes its help panels.
    virtual void QuestArrived() {}
    virtual void StartQuest(int32_t) {}
    virtual void ProgressQuest(int32_t) {}
    virtual void CompleteQuest(int32_t) {}
    // The grade the parts-grade popup tells of, and whether the grades are complete.
    virtual void SetPartsGradeInfo(int32_t, bool) {}
    // The lair list's total, for a hatchery on show.
    virtual void SetShownHatcheryTotal(int32_t) {}
    // A status array set the player's own level, XP, currencies and energy: every purse on screen
    // (the field's HUD, the shop's) redraws its figures.
    virtual void OwnFiguresChanged() {}
};
