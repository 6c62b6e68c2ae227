#include "State/PlayerStateStartup.h"

#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"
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

}  // namespace

void StartPlayerState() {
    GameStateManager::Get().LoadGameConstants();
    RegisterAuthReplyHandlers();
    ConnectSceneCalls();
    ConnectTutorialQuests();
}
