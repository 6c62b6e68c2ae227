// The HUD's marks: the museum mark, the town name and the collection notice's show-again.
#include "Data/DataManager.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"

// The indicator child of the menu button found anywhere below the scene; nothing when either is missing.
void FieldHud::ShowNewMuseumIndicator(bool show) {
    ShowIfPresent(field_hud::Below(scene_.FindWidget("MuseumPanel_MainField"), "NewMuseumIndicator"), show);
}

// The museum's rewards are counted only once the town is old enough for the museum.
void FieldHud::RefreshMuseumIndicator() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    DataManager* store = GetDataManager();
    const bool levelReached =
        own != nullptr && own->level >= GameStateManager::Get().constants.museumMinLevel;
    ShowNewMuseumIndicator(levelReached && store != nullptr && store->CountRewardableMuseums() > 0);
}

void FieldHud::RefreshTownName() {
    if (!scene_.IsOwnTownOnShow()) return;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const UIPanel* bar = GetSubPanel(EUGTaskbar);
    UIElement* level = bar ? bar->GetChild("LevelPanel_MainField") : nullptr;
    UIElement* name = level ? SceneManager::FindChildByName(level, "town_name", true) : nullptr;
    if (own != nullptr && name != nullptr) name->SetText(own->nickname);
}

// A shown notice stays three seconds more; one out of view slides in.
void FieldHud::RefreshCollectionPopup() { AnimateCollectionPopup(0, collectionPopupState_ != 0); }
