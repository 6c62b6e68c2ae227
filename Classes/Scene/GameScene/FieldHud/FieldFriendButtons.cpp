// The town field's buttons that deal with other players: the friend list and its tabs and edit
// mode, the friend search, the bar shown while visiting a town, and the arbeit menu's buttons for
// the player who helped at a building (add as a friend, visit).
#include "Scene/GameScene/FieldHud/FieldFriendButtons.h"

#include <string>

#include "App/LocalizedTextTable.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldAnswers.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldCore/FieldObjectId.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSceneStepsHandle.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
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

void FieldFriendButtons::OnFriendListOpenClick(const std::string& /*name*/, int32_t /*number*/) {
    steps_().CloseObjectMenus();
    hud_.ShowSubPanel(EUGFriendList, true, true);
    hud_.ShowSubPanel(EUGFriendBottom, false, true);
    hud_.ShowSubPanel(EUGMain, false, true);
    friendList_.SwitchFriendListTab(FieldFriendList::kFriendsTab);
}

void FieldFriendButtons::OnFriendTabClick(const std::string& name, int32_t /*number*/) {
    friendList_.SwitchFriendListTab(name == "VisitorsListTab_Bottom" ? FieldFriendList::kVisitorsTab
                                                                     : FieldFriendList::kFriendsTab);
}

void FieldFriendButtons::OnBackHomeClick(const std::string& /*name*/, int32_t /*number*/) {
    scene_.ReturnHome();
}

void FieldFriendButtons::OnAddVisitedFriendClick(const std::string& /*name*/, int32_t /*number*/) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (shown == nullptr) return;
    if (RequestFriendAdd(shown->accountNo) == 1) SceneManager::Get().OpenScene("Loading");
}

void FieldFriendButtons::OnRubyGiftClick(const std::string& /*name*/, int32_t /*number*/) {
    SceneManager::Get().OpenScene("RubyGiftList");
    marks_.Set(FieldMarks::kNewDragonBall, false);
}

void FieldFriendButtons::OnAvatarClick(const std::string& /*name*/, int32_t /*number*/) {
    TandrelManager::Get().ShowProfile();
}

void FieldFriendButtons::OnFriendSearchClick(const std::string& /*name*/, int32_t /*number*/) {
    constexpr int32_t kSearchTab = 0;
    OpenFriendScreen(kSearchTab);
}

// The announcement opens the friend screen on its friend list.
void FieldFriendButtons::OnAnnounceClick(const std::string& /*name*/, int32_t /*number*/) {
    constexpr int32_t kFriendListTab = 1;
    OpenFriendScreen(kFriendListTab);
}

// The friend list gives way to the friend screen on the tab, its search starting afresh.
void FieldFriendButtons::OpenFriendScreen(int32_t tab) {
    hud_.ShowSubPanel(EUGFriendList, false, true);
    hud_.ShowSubPanel(EUGFriendBottom, true, true);
    hud_.ShowSubPanel(EUGMain, true, true);
    friendList_.SetFriendListEditMode(false);
    FeatureScreenHandoffs::Get().friends.setTab(tab);
    SceneManager::Get().OpenScene("KakaoFriend");
}

void FieldFriendButtons::OnFriendEditClick(const std::string& name, int32_t /*number*/) {
    friendList_.SetFriendListEditMode(name == "RemoveFriendButton_FriendList");
}

// The whole name is the answer's command: it carries the helper's account.
void FieldFriendButtons::OnAddWorkerClick(const std::string& name, int32_t /*number*/) {
    SceneManager::Get().ShowBox(
        {.message = ::GetText("SceneMainField.0093"),
         .splitMessage = true,
         .buttons = {
             {.text = ::GetText("SceneMainField.0094"), .target = kMainFieldSceneName, .command = name},
             {.text = ::GetText("SceneManager.0001")}}});
}

// Unlike a friend's slot, this visits even the town already on show.
void FieldFriendButtons::OnVisitWorkerClick(const std::string& /*name*/, int32_t accountNo) {
    OpenVisitLoading(RequestFriendVisit(accountNo));
}

void FieldFriendButtons::OnFriendSlotClick(const std::string& name, int32_t /*number*/) {
    answers_.Answer(name);
}
