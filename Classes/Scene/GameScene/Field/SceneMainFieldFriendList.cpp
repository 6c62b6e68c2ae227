// The friend list side panel: its tabs (friends, visitors) and its edit mode.
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"

// While on, a friend's slot asks whether to remove that friend instead of visiting.
void SceneMainField::SetFriendListEditMode(bool on) { friendListEditMode = on; }

// A tab switch leaves the edit mode and asks for the tab's list the first time it is shown.
void SceneMainField::SwitchFriendListTab(int32_t tab) {
    SetFriendListEditMode(false);
    const GameStateManager& state = GameStateManager::Get();
    if (tab == 0 && !state.friendListLoaded) {
        RequestFriendList(1);
    } else if (tab == 1 && !state.visitorListLoaded) {
        RequestFriendVisitList();
    }
}
