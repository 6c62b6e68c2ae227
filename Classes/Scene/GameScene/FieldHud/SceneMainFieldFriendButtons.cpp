// The town field's buttons that deal with other players: the friend list and its tabs and edit
// mode, the friend search, the bar shown while visiting a town, and the arbeit menu's buttons for
// the player who helped at a building (add as a friend, visit).
#include <string>

#include "App/LocalizedTextTable.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/GameStateManager.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"

namespace {


// The visit overlay opens only for a visit that was queued.
void OpenVisitLoading(int queued) {
    if (queued != 1) return;
    if (SceneLoading* loading = SceneManager::Get().GetSceneLoading()) loading->visit = true;
    SceneManager::Get().OpenScene("Loading");
}

}  // namespace

void SceneMainField::OnFriendListOpenClick(const std::string& /*name*/, int32_t /*number*/) {
    if (selectedDragonNo != -1) {
        CloseDragonMenu();
    } else if (selectedObjectId != kNoObjectId) {
        CloseObjectMenu();
    }
    ShowSubPanel(EUGFriendList, true, true);
    ShowSubPanel(EUGFriendBottom, false, true);
    ShowSubPanel(EUGMain, false, true);
    if (RemoveChild(SceneMainField::kUnlockTilePanelName)) selectedTileGroup = -1;
    SwitchFriendListTab(kFriendsTab);
}

void SceneMainField::OnFriendTabClick(const std::string& name, int32_t /*number*/) {
    SwitchFriendListTab(name == "VisitorsListTab_Bottom" ? kVisitorsTab : kFriendsTab);
}

void SceneMainField::OnBackHomeClick(const std::string& /*name*/, int32_t /*number*/) { ReturnHome(); }

void SceneMainField::OnAddVisitedFriendClick(const std::string& /*name*/, int32_t /*number*/) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (shown == nullptr) return;
    if (RequestFriendAdd(shown->accountNo) == 1) SceneManager::Get().OpenScene("Loading");
}

void SceneMainField::OnRubyGiftClick(const std::string& /*name*/, int32_t /*number*/) {
    SceneManager::Get().OpenScene("RubyGiftList");
    marks_.Set(FieldMarks::kNewDragonBall, false);
}

void SceneMainField::OnAvatarClick(const std::string& /*name*/, int32_t /*number*/) {
    TandrelManager::Get().ShowProfile();
}

void SceneMainField::OnFriendSearchClick(const std::string& /*name*/, int32_t /*number*/) {
    constexpr int32_t kSearchTab = 0;
    OpenFriendScreen(kSearchTab);
}

// The friend list gives way to the friend screen on the tab, its search starting afresh.
void SceneMainField::OpenFriendScreen(int32_t tab) {
    ShowSubPanel(EUGFriendList, false, true);
    ShowSubPanel(EUGFriendBottom, true, true);
    ShowSubPanel(EUGMain, true, true);
    SetFriendListEditMode(false);
    SceneKakaoFriend& friends = SceneKakaoFriend::Get();
    friends.searchPaging.appending = false;
    friends.currentTab = tab;
    SceneManager::Get().OpenScene("KakaoFriend");
}

void SceneMainField::OnFriendEditClick(const std::string& name, int32_t /*number*/) {
    SetFriendListEditMode(name == "RemoveFriendButton_FriendList");
}

// The whole name is the answer's command: it carries the helper's account.
void SceneMainField::OnAddWorkerClick(const std::string& name, int32_t /*number*/) {
    SceneManager::Get().ShowPopup(::GetText("SceneMainField.0093"), ::GetText("SceneMainField.0094"),
                                  kSceneName, name, {}, ::GetText("SceneManager.0001"), {}, {}, {});
}

// Unlike a friend's slot, this visits even the town already on show.
void SceneMainField::OnVisitWorkerClick(const std::string& /*name*/, int32_t accountNo) {
    OpenVisitLoading(RequestFriendVisit(accountNo));
}
