#include "Scene/GameScene/Adventure/SceneAdventureRetryPopup.h"

#include "App/Log.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

SceneAdventureRetryPopup& SceneAdventureRetryPopup::Get() {
    return KeptScene<SceneAdventureRetryPopup>::Get();
}

void SceneAdventureRetryPopup::Register() { KeptScene<SceneAdventureRetryPopup>::Register(kName); }

SceneAdventureRetryPopup::SceneAdventureRetryPopup() : Scene(kName) {
    KeptScene<SceneAdventureRetryPopup>::Keep(this);
}

SceneAdventureRetryPopup::~SceneAdventureRetryPopup() { KeptScene<SceneAdventureRetryPopup>::Forget(this); }

// Nothing opens the adventure yet (a scene opened anyway stays empty and says so in the log, in
// every build): the popup has no layout of its own.
void SceneAdventureRetryPopup::OnInit() { GAME_ASSERT(false && "the adventure retry popup has no set-up"); }

int32_t SceneAdventureRetryPopup::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2 || (name != "btn_yes" && name != "btn_no")) return 1;
    SceneAdventureMain& island = SceneAdventureMain::Get();
    // Either answer takes the dragon home; the wish to retry is only noted.
    if (name == "btn_yes") island.retryRequested = true;
    island.SetStep(kAdventureCollectAndLeave);
    SceneManager::Get().CloseScene(kName);
    return 1;
}
