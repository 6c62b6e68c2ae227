/*
 * Writes a quest's mark into the player's settings ("n", "p" or "c") and rebuilds the field's
 * quest panel, or queues the moment under a kind name with the quest number as text. Start checks
 * for deferral before it writes its mark, so a queued start leaves the setting untouched, while
 * Progress and Complete write theirs first. Start and Complete also ask the tutorial, which can
 * open the quest's talk straight away.
 */
#include "Scene/GameScene/Field/QuestMoments.h"

#include <string>

#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

bool QuestMoments::Deferred() const { return GameStateManager::Get().visiting || !field_.IsShown(); }

void QuestMoments::Defer(const char* kind, int32_t questId) {
    field_.EventQueue().Add({kind, {std::to_string(questId)}});
}

void QuestMoments::Start(int32_t questId) {
    if (Deferred()) {
        Defer("quest", questId);
        return;
    }
    SetUserSettingIndexed("quest", questId, "n");
    field_.BuildQuestScrollPanel();
    TutorialManager& guide = TutorialManager::Get();
    // Arrows that wait for the new quest appear now.
    guide.ShowTutorial(kMainFieldSceneName);
    if (guide.HasActionType("AutoAdvanceQuest", true)) {
        FeatureScreenHandoffs::Get().quest.OpenQuestTalk(questId, true);
        // The talk is opened right here, so "1" replaces the "n" written above; a later Progress
        // is then free to write "p".
        SetUserSettingIndexed("quest", questId, "1");
        return;
    }
    if (guide.HasActionType("ShowReviewPopup", true) && GetUserSetting("review_delay").empty())
        SceneManager::Get().OpenScene("Review");
}

void QuestMoments::Progress(int32_t questId) {
    if (GetUserSettingIndexed("quest", questId) != "n") SetUserSettingIndexed("quest", questId, "p");
    if (Deferred()) {
        Defer("questprogress", questId);
    } else {
        field_.BuildQuestScrollPanel();
    }
}

// A quest already marked complete (its moment played before) rewrites nothing.
void QuestMoments::Complete(int32_t questId) {
    if (GetUserSettingIndexed("quest", questId) != "c") SetUserSettingIndexed("quest", questId, "c");
    TutorialManager& guide = TutorialManager::Get();
    if (guide.HasActionType("JumpToEndQuest")) {
        // The tutorial goes straight on to the finish of its own quest, whatever is on show.
        const int32_t tutorialQuest = guide.GetTutorialId();
        FeatureScreenHandoffs::Get().quest.OpenQuestTalk(tutorialQuest, false);
        // The tutorial's quest number may differ from questId; in that case the "c" written above
        // stays and only the tutorial quest's mark goes.
        RemoveUserSettingIndexed("quest", tutorialQuest);
        field_.SidePanels().RefreshHelpPanels();
        return;
    }
    if (Deferred()) {
        Defer("questcomplete", questId);
    } else {
        field_.BuildQuestScrollPanel();
    }
}
