// The enemy list side panel of the selected dragon.
#include <memory>
#include <string>

#include "Data/DataManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "UI/UIScrollablePanel.h"

// One unit "slot_enemylist_<position>" per enemy of the master list; the list opens where it was
// last scrolled to for the selected dragon.
void SceneMainField::BuildEnemyList() {
    const DataManager* store = GetDataManager();
    if (enemyListPanel == nullptr || store == nullptr) return;
    enemyListPanel->DeleteAllChildren();
    for (size_t position = 0; position < store->battleEnemyIds.size(); ++position)
        enemyListPanel->AddChild(std::make_unique<UIPanel>("slot_enemylist_" + std::to_string(position)));
    const auto saved = enemyListScrolls.find(selectedDragonNo);
    enemyListPanel->SetScrollOffset(saved == enemyListScrolls.end() ? 0 : saved->second, 0);
}
