/*
 * Connects the quest screens to the rest of the game: the account hooks, the functions through
 * which the field prepares a screen, the scenes and the reply handlers. The handoffs write to the
 * shared scene objects, so the values must be set before the scene is opened.
 */
#include "Scene/GameScene/Quest/QuestRegistration.h"

#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Quest/QuestAccountHooks.h"

namespace {

// The town field sets up the dialogue (a quest's script or a locked land's reason) and the level-up
// screen before it opens them by name.
void RegisterQuestHandoffs() {
    FeatureScreenHandoffs::Quest& quest = FeatureScreenHandoffs::Get().quest;
    quest.setQuestTalk = [](int32_t questId, bool start) {
        // Sets only the fields of quest mode; the tile fields keep their old values, and the mode
        // tells the dialogue which set applies.
        SceneNPCTalk& talk = SceneNPCTalk::Get();
        talk.mode = SceneNPCTalk::kQuestMode;
        talk.questId = questId;
        talk.start = start;
    };
    quest.setLandTalk = [](int32_t tileGroupKey, int32_t blockingGroupKey, int32_t reason) {
        SceneNPCTalk& talk = SceneNPCTalk::Get();
        talk.mode = SceneNPCTalk::kTileMode;
        talk.tileGroupKey = tileGroupKey;
        talk.blockingGroupKey = blockingGroupKey;
        talk.lockReason = reason;
    };
    // Reads the flag at each call, because the login reply sets it long after this registration.
    quest.talkAwaitsFirstEntry = [] { return SceneNPCTalk::Get().firstEntry; };
    quest.setLevelUp = [](int32_t level) { SceneLevelUp::Get().level = level; };
}

}  // namespace

void RegisterQuestFeature(FeatureParts parts, const QuestFeatureViews& field) {
    if (parts.accountHooks) RegisterQuestAccountHooks();
    // Installed whatever the parts say, unlike the hooks above and the screens below.
    RegisterQuestHandoffs();
    if (!parts.screens) return;
    SceneLevelUp::Register(field);
    SceneQuestReward::Register(field);
    SceneQuestList::Register(field);
    SceneNPCTalk::Register(field);
    RegisterResearchReplyHandlers(field);
    RegisterQuestReplyHandlers(field);
}
