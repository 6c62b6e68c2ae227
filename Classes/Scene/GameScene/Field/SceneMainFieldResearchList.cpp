// The research list side panel.
#include <memory>
#include <string>

#include "Data/DataManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "UI/UIScrollablePanel.h"

// One unit per research, locked ("Slot_Disabled_Research_<id>") below its town level; the list
// opens where it was last scrolled to.
void SceneMainField::BuildResearchList() {
    const DataManager* store = GetDataManager();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (researchListPanel == nullptr || store == nullptr || own == nullptr) return;
    researchListPanel->DeleteAllChildren();
    for (const auto& [researchId, research] : store->researches) {
        const bool open = own->level >= research.require_town_level;
        const std::string prefix = open ? "Slot_Research_" : "Slot_Disabled_Research_";
        researchListPanel->AddChild(std::make_unique<UIPanel>(prefix + std::to_string(researchId)));
    }
    researchListPanel->SetScrollOffset(researchListScroll, 0);
}
