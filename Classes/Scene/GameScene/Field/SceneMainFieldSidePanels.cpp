// The town field's side panels: the help panel of a friend's town and the medal panel's steps.
#include <string>

#include "App/Clock.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

constexpr int32_t kLastMedalStep = 4;

}  // namespace

void SceneMainField::RefreshHelpPanels() {
    GameStateManager& state = GameStateManager::Get();
    // The own town's quest panels come with the quest screens; a friend's town shows how many
    // helps the player has left.
    if (!state.visiting) return;
    const TownObject* own = state.GetMyTown();
    const TownObject* friendTown = state.GetCurrentTown();
    UIElement* count = FindHudWidget("arbeit_count");
    if (own != nullptr && count != nullptr) count->SetText(FormatNumberWithCommas(own->arbeitPoints, -1));
    UIElement* name = FindHudWidget("friend_name");
    if (friendTown != nullptr && name != nullptr) name->SetText(friendTown->nickname);
}

void SceneMainField::BuildMedalPanel(int32_t step) {
    medalStep = step;
    medalStepStartMs = GetTimeMs();
}

void SceneMainField::UpdateMedalPanel() {
    const bool timed = medalStep > 0 && medalStep < kLastMedalStep && medalStepDurationMs > 0;
    if (timed && GetTimeMs() - medalStepStartMs >= medalStepDurationMs) BuildMedalPanel(medalStep + 1);
}
