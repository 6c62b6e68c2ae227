// The quest info sub-panel: the quest on show.
#include "Scene/GameScene/Field/SceneMainField.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

// The panel keeps the quest it shows in its tag, for the buttons that act on that quest.
void SceneMainField::BuildQuestList() {
    UIPanel* info = GetSubPanel(EUGQuestInfo);
    UIElement* background =
        info ? SceneManager::FindChildByName(info, "Background_QuestList", true) : nullptr;
    if (background != nullptr) background->SetIntTag(openQuestId);
}
