// The town field's side panels: the help panel of a friend's town and the friends' profile images.
#include <string>

#include "App/StringUtil.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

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

// Announces every friend's profile image that is already at hand to the stacked scenes; the
// images still to fetch are announced by their download when it ends.
void SceneMainField::LoadFriendProfileImages() {
    GameStateManager& state = GameStateManager::Get();
    for (const auto& [account, profile] : state.profiles) {
        if (account == state.ownAccountNo || profile.profileImageKey.empty()) continue;
        if (TextureManager::GetTexture(profile.profileImageKey) == nullptr) continue;
        SceneManager::Get().NotifyImageLoaded(account, profile.profileImageKey, 0);
    }
}
