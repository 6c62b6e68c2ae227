#pragma once
// The town field scene's share that the player state drives: its deferred event queue, its
// start-of-field flags, its quest moments and its new-item marks. The drawing, touches and HUD
// of the town field build on this class.
#include "Scene/GameScene/Field/FieldEvent.h"

#include <cstdint>
#include <deque>
#include <string>

class SceneMainField {
public:
    static SceneMainField& Get();

    std::deque<FieldEvent> fieldEvents;
    bool shown = false;
    bool noticePopupPending = false;
    bool introPending = false;
    bool dailyEventPopupPending = false;
    bool spotDiscountPending = false;
    bool newGiftFlag = false;

    bool IsShown() const { return shown; }

    void AddFieldEvent(FieldEvent event) { fieldEvents.push_back(std::move(event)); }
    // Forgets every queued event: one account's events must never play for another.
    void ClearFieldEvents() { fieldEvents.clear(); }
    // Forgets the player's queued events and start-of-field marks (logout, withdrawal, another
    // player logging in). The stored "NewGiftIcon" mark stays in that player's own settings.
    void ForgetAccount();
    // Queues a "reward" display event, only for spent amounts of currencies and XP.
    void PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra);

    // Quest moments: while a friend's town is shown or the field is hidden they are queued as
    // events; the marks "quest_<id>" follow the quest either way.
    void StartQuest(int32_t questId);
    void ProgressQuest(int32_t questId);
    void CompleteQuest(int32_t questId);

    void SetNewItemFlag(int32_t flag);
    void SetNewDragonBallFlag(int32_t flag);
    void SetNewGiftFlag(bool flag);

    // Back to the state at start-up (tests, and leaving an account).
    void Reset() { *this = SceneMainField(); }

private:
    bool DefersQuestMoments() const;
    void QueueQuestEvent(const char* kind, int32_t questId);
};
