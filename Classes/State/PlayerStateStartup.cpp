#include "State/PlayerStateStartup.h"

#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LostRequestKeeper.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

namespace {

void ConnectSceneCalls() {
    SceneCalls& calls = SceneCalls::Get();
    calls.sceneNameFromTop = [](int index) { return SceneManager::Get().GetSceneNameFromTop(index); };
    calls.replaceScene = [](const std::string& scene) { SceneManager::Get().ReplaceScene(scene); };
    calls.showTutorial = [](const std::string& scene) { TutorialManager::Get().ShowTutorial(scene); };
    // Bit 0 of the option ignores the quest's "new" mark.
    calls.tutorialHasActionType = [](const std::string& type, int option) {
        return TutorialManager::Get().HasActionType(type, (option & 1) != 0);
    };
    calls.tutorialCurrentId = [] { return TutorialManager::Get().GetTutorialId(); };
    calls.removeTutorialArrows = [](int32_t id) { TutorialManager::Get().RemoveTutorialArrows(id); };
    calls.setTutorialPhase = [](int phase, bool forced) { TutorialManager::Get().SetPhase(phase, forced); };
}

void ConnectTutorialQuests() {
    TutorialManager::QuestSource quests;
    quests.isMasterQuest = [](int32_t id) {
        const DataManager* store = GetDataManager();
        return store && store->quests.count(id) > 0;
    };
    quests.isOpenQuest = [](int32_t id) { return GameStateManager::Get().questProgress.count(id) > 0; };
    quests.questMark = [](int32_t id) { return GetUserSettingIndexed("quest", id); };
    TutorialManager::Get().SetQuestSource(std::move(quests));
}

// The engine's questions that the player state and the master data answer.
void ConnectEngineSources() {
    SceneManager& scenes = SceneManager::Get();
    // Coming back to the foreground refreshes the town from the server, once there is a town and
    // a session to resume (logout and withdrawal end the session but keep the town's records).
    scenes.SetResumeRequestHook([] {
        if (GameStateManager::Get().GetMyTown() != nullptr && !NetworkUnit::Get().LoginKey().empty())
            RequestAuthResume();
    });
    SceneLoading::SetVisitWaitSource(
        [] { return int64_t{GameStateManager::Get().constants.FRIEND_VISIT_T_VALUE}; });
    // Each rank is half a star more than the one below it, drawn in the stars of its rank.
    scenes.SetRankStarSource([](int32_t partsGrade, int32_t price, SceneManager::RankStars& out) {
        const DataManager* store = GetDataManager();
        const std::optional<int32_t> rank =
            store ? store->GetDragonGradeRank(partsGrade, price) : std::nullopt;
        if (!rank) return false;
        out = {*rank, *rank};
        return true;
    });
}

// A request the transport gave up is kept with what the town held, until the next login tells what
// the store gave; another account's login forgets it.
void ConnectLostRequests() {
    NetworkServices::Get().requestLost = [](int32_t messageId, const std::string& body) {
        LostRequestKeeper::Get().KeepLost(messageId, body);
    };
    AddAccountStateForgetter([] { LostRequestKeeper::Get().Forget(); });
}

}  // namespace

void StartPlayerState() {
    GameStateManager::Get().LoadGameConstants();
    RegisterAuthReplyHandlers();
    ConnectSceneCalls();
    ConnectTutorialQuests();
    ConnectEngineSources();
    ConnectLostRequests();
}
