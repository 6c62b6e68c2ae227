// The town field's "new" marks of the menu buttons, kept in the user's settings so they survive a
// restart; the HUD shows them.
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldHudWidgets.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"

namespace {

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
    SetMark(newItemFlag, flag != 0, "NewItemIcon", [this](bool on) { Hud().ShowNewItemIndicator(on); });
}

void SceneMainField::SetNewDragonBallFlag(int32_t flag) {
    SetMark(newDragonBallFlag, flag != 0, "NewDragonBallIcon",
            [this](bool on) { Hud().ShowNewDragonIndicator(on); });
}

void SceneMainField::SetNewGiftFlag(bool flag) {
    SetMark(newGiftFlag, flag, "NewGiftIcon", [this](bool on) { Hud().ShowNewGiftIndicator(on); });
}
