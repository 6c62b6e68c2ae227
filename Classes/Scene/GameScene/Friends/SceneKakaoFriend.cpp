/*
 * Builds the friend screen with its search, friend and invite tabs, and manages the scrolling
 * panels that hold their lists. OnInit resets the pointers and builds the template, OnShow hands
 * over to RefreshTab, and OnHide takes the list panels away while the loaded data stays. The panel
 * members are plain pointers to widgets the scene owns; list panels taken out go to `retired_`,
 * which keeps them alive until it is emptied, as in OnRelease. ClearFriendData drops panels and
 * data alike.
 */
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"

#include "App/TextInputBridge.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace kakao_friend_frame {
constexpr const char* kFirstRewardImage = "kakao_reward_02.png";
constexpr const char* kFallbackRewardImage = "kakao_reward.png";
constexpr const char* kPlatformMark = "2_friend\\picture_04.png";

// The friend sheet is not on the start-up sheets: a unit's stock pictures are set in code, the
// sheet loaded if nothing has yet.
void StockTexture(UIElement* unit, const char* child, const char* image) {
    auto* picture = unit != nullptr ? dynamic_cast<UIPanelImage*>(unit->GetChild(child)) : nullptr;
    if (picture == nullptr) return;
    if (TextureManager::GetTexture(image) == nullptr) TextureManager::GetSpriteTexture(image);
    if (const RC_TEXTURE* texture = TextureManager::GetTexture(image)) {
        // The picture fills the slot the template gives it.
        const UISize size = picture->GetSize();
        picture->SetTexture(texture, false, false, true);
        picture->SetSize(size.width, size.height);
    } else {
        picture->SetImageName(image);
    }
}
}  // namespace kakao_friend_frame

// A model without one of these pictures is left as it is, and a null from CreateUIElement is
// passed on, so the caller has to check.
std::unique_ptr<UIElement> SceneKakaoFriend::MakeUnitFromModel(const char* model) {
    using namespace kakao_friend_frame;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kName, model);
    StockTexture(made.get(), "profile_image", kStockProfilePicture);
    StockTexture(made.get(), "img_ismykakaofr", kPlatformMark);
    return made;
}

SceneKakaoFriend& SceneKakaoFriend::Get() { return KeptScene<SceneKakaoFriend>::Get(); }

void SceneKakaoFriend::Register(const KakaoFriendViews& field) {
    // `field_` belongs to the class, not to one screen, and is set before the scene is registered,
    // so an instance made through that registration finds its views.
    field_.Keep(field);
    KeptScene<SceneKakaoFriend>::Register(kName);
}

SceneKakaoFriend::SceneKakaoFriend() : Scene(kName) { KeptScene<SceneKakaoFriend>::Keep(this); }

SceneKakaoFriend::~SceneKakaoFriend() { KeptScene<SceneKakaoFriend>::Forget(this); }

void SceneKakaoFriend::OnInit() {
    searchPaging.requesting = false;
    friendRequesting = false;
    searchPanel = friendPanel = invitePanel = nullptr;
    searchTabPanel = friendTabPanel = inviteTabPanel = nullptr;
    searchPaging.lastPageAsked = 1;
    invitingPlayerId.clear();
    inviteShownCount = 0;
    TextInputBridge::Get().InitTextFields();
    BuildUI();
    // The first showing follows at once and shows the tab: asking here too would send every
    // first list request twice.
    CheckReward();
}

void SceneKakaoFriend::BuildUI() {
    using namespace kakao_friend_frame;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    // The models stay in the scene but are not drawn; the units and panels on show are separate
    // copies made from the template.
    for (const char* model :
         {"SearchUnit_KakaoFriend", "AddUnit_KakaoFriend", "InviteUnit_KakaoFriend",
          "SearchScrollPanel_KakaoFriend", "AddScrollPanel_KakaoFriend", "InviteScrollPanel_KakaoFriend"})
        ShowChildIfPresent(this, model, false);
    searchTabPanel = dynamic_cast<UIPanel*>(GetChild("FriendSearchPanel_KakaoFriend"));
    friendTabPanel = dynamic_cast<UIPanel*>(GetChild("FriendAddPanel_KakaoFriend"));
    inviteTabPanel = dynamic_cast<UIPanel*>(GetChild("FriendInvitePanel_KakaoFriend"));
    if (friendTabPanel != nullptr) {
        if (UIElement* count = friendTabPanel->GetChild("FriendCount_KakaoFriend"))
            count->SetText("GameCenter游戏好友：0名");
    }
    rewardImageName = kFirstRewardImage;
    if (TextureManager::LoadImageTexture(rewardImageName) == nullptr) {
        // If the fallback does not load either, the texture lookup below finds nothing and the
        // event picture keeps what the template gave it.
        rewardImageName = kFallbackRewardImage;
        TextureManager::LoadImageTexture(rewardImageName);
    }
    auto* eventImage = inviteTabPanel != nullptr
                           ? dynamic_cast<UIPanelImage*>(inviteTabPanel->GetChild("event_bg"))
                           : nullptr;
    if (eventImage != nullptr) {
        if (const RC_TEXTURE* texture = TextureManager::GetTexture(rewardImageName))
            eventImage->SetTexture(texture, false, false, true);
    }
}

void SceneKakaoFriend::OnShow() { RefreshTab(); }

void SceneKakaoFriend::OnHide() {
    DropPanel(searchPanel);
    DropPanel(friendPanel);
    DropPanel(invitePanel);
}

void SceneKakaoFriend::OnRelease() {
    searchPanel = friendPanel = invitePanel = nullptr;
    searchTabPanel = friendTabPanel = inviteTabPanel = nullptr;
    retired_.clear();
    Scene::OnRelease();
}

UIScrollablePanel* SceneKakaoFriend::MakeListPanel(const char* element) {
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kName, element);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    if (panel == nullptr) return nullptr;
    panel->SetContentBounds(0, 0, 0, 0);
    panel->SetScrollOffset(0, 0);
    // DropPanel and the next MakeListPanel call find this panel among the children by this name.
    panel->SetName(element);
    panel->SetTag(element);
    panel->SetRender(true);
    // The old child of this name, the hidden template panel or an earlier copy, has to go before
    // the new one is added, or a lookup by name could meet two.
    Retire(RemoveChild(element));
    AddChild(std::move(made), false);
    return panel;
}

// Takes the pointer by reference so that the caller's member becomes null; a null one is a no-op,
// so tabs whose list was never made can be dropped too.
void SceneKakaoFriend::DropPanel(UIScrollablePanel*& panel) {
    if (panel == nullptr) return;
    const std::string name = panel->GetName();
    panel->Unload();
    Retire(RemoveChild(name));
    panel = nullptr;
}

// Keeps a removed widget alive for code further up the call that may still hold a pointer to it,
// such as a handler of its own click.
void SceneKakaoFriend::Retire(std::unique_ptr<UIElement> widget) {
    if (widget) retired_.push_back(std::move(widget));
}

void SceneKakaoFriend::ClearFriendData() {
    DropPanel(searchPanel);
    DropPanel(friendPanel);
    DropPanel(invitePanel);
    // A fresh value clears `loaded` and `appending`, so the next reply's rows are read instead of
    // the old account's cache.
    searchPaging = FriendListPaging();
    friendRequesting = false;
    // The loaded flags fall in the same call as the entries cleared below; left set, they would
    // vouch for lists that are now empty.
    friendListLoaded = inviteListLoaded = false;
    friendCount = inviteShownCount = 0;
    eventInviteCount = invitesToday = remainingPresentCount = 0;
    searchImageBatch = friendImageBatch = inviteImageBatch = 0;
    inviteCooldownDays = 31;
    friendBatchSize = 50;
    pendingRewardEvents.clear();
    friendEntries.clear();
    inviteTimes.clear();
    pendingMemberNos.clear();
    friendBatchAsked.clear();
    searchImageQueue.clear();
    friendImageQueue.clear();
    inviteImageQueue.clear();
    searchImagesLoaded.clear();
    friendImagesLoaded.clear();
    inviteImagesLoaded.clear();
    presentCooldownEnds.clear();
    inviteImages.clear();
}
