// The town field's marks: "new" indicators on the menu buttons (kept in the user's settings so they
// survive a restart), the museum mark, the town name and the collection notice's show-again.
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHudWidgets.h"
#include "State/GameStateManager.h"
#include "State/TownName.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"

namespace {

// The indicator child of a menu button found anywhere below the scene; nothing when either is missing.
void ShowIndicator(const SceneMainField& field, std::string_view button, std::string_view indicator,
                   bool show) {
    ShowIfPresent(field_hud::Below(field_hud::Below(&field, button), indicator), show);
}

// A mark changes its flag, its indicator and its setting ("y" while set), only when it changes.
template <class ShowFn>
void SetMark(bool& flag, bool on, std::string_view key, ShowFn show) {
    if (flag == on) return;
    show(on);
    flag = on;
    if (on) {
        SetUserSetting(key, "y");
    } else {
        RemoveUserSetting(key);
    }
}

}  // namespace

void SceneMainField::SetNewItemFlag(int32_t flag) {
    SetMark(newItemFlag, flag != 0, "NewItemIcon", [this](bool on) { ShowNewItemIndicator(on); });
}

void SceneMainField::SetNewDragonBallFlag(int32_t flag) {
    SetMark(newDragonBallFlag, flag != 0, "NewDragonBallIcon",
            [this](bool on) { ShowNewDragonIndicator(on); });
}

void SceneMainField::SetNewGiftFlag(bool flag) {
    SetMark(newGiftFlag, flag, "NewGiftIcon", [this](bool on) { ShowNewGiftIndicator(on); });
}

void SceneMainField::ShowNewItemIndicator(bool show) {
    ShowIndicator(*this, "InventoryPanel_MainField", "NewItemIndicator", show);
}

void SceneMainField::ShowNewGiftIndicator(bool show) {
    ShowIndicator(*this, "GiftboxPanel_MainField", "NewGiftIndicator", show);
}

void SceneMainField::ShowNewDragonIndicator(bool show) {
    ShowIndicator(*this, "DragonListPanel_MainField", "NewDragonIndicator", show);
}

void SceneMainField::ShowNewMuseumIndicator(bool show) {
    ShowIndicator(*this, "MuseumPanel_MainField", "NewMuseumIndicator", show);
}

// The museum's rewards are counted only once the town is old enough for the museum.
void SceneMainField::RefreshMuseumIndicator() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    DataManager* store = GetDataManager();
    const bool levelReached =
        own != nullptr && own->level >= GameStateManager::Get().constants.museumMinLevel;
    ShowNewMuseumIndicator(levelReached && store != nullptr && store->CountRewardableMuseums() > 0);
}

void SceneMainField::RefreshTownName() {
    if (!IsShown() || IsFriendFieldMode()) return;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const UIPanel* bar = GetSubPanel(EUGTaskbar);
    UIElement* level = bar ? bar->GetChild("LevelPanel_MainField") : nullptr;
    UIElement* name = level ? SceneManager::FindChildByName(level, "town_name", true) : nullptr;
    if (own != nullptr && name != nullptr) name->SetText(ShownTownName(own->nickname));
}

// A shown notice stays three seconds more; one out of view slides in.
void SceneMainField::RefreshCollectionPopup() { AnimateCollectionPopup(0, collectionPopupState != 0); }
