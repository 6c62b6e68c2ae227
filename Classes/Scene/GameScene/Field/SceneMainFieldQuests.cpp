// The quest strip: one unit per open quest, showing the quest's mark.
#include <memory>
#include <string>

#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"

// One unit "Slot_Quest_<id>" per open quest, in ascending id order, each with its NPC icons.
void SceneMainField::BuildQuestScrollPanel() {
    if (questScrollPanel == nullptr) return;
    questScrollPanel->DeleteAllChildren();
    for (const auto& [questId, progress] : GameStateManager::Get().questProgress) {
        auto unit = std::make_unique<UIPanel>("Slot_Quest_" + std::to_string(questId));
        unit->AddChild(std::make_unique<UIPanel>("npc_icon"));
        unit->AddChild(std::make_unique<UIPanel>("npc_icon_disable"));
        UIElement* added = unit.get();
        questScrollPanel->AddChild(std::move(unit));
        SetQuestEventImage(added, questId, true);
    }
}

// The unit's mark icon from the quest's stored mark: "n" new, "p" progressed, "c" complete.
void SceneMainField::SetQuestEventImage(UIElement* unit, int32_t questId, bool on) {
    if (unit == nullptr) return;
    const std::string mark = GetUserSetting("quest_" + std::to_string(questId));
    for (const auto& [icon, shownFor] :
         {std::pair{"new_icon", "n"}, {"progress_icon", "p"}, {"complete_icon", "c"}}) {
        if (UIElement* widget = SceneManager::FindChildByName(unit, icon, true))
            widget->SetRender(on && mark == shownFor);
    }
}
